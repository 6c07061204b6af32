/*
 * Simulates the 1 KiB-page loader through its registers. written reacts to each write: data in the
 * page buffer gets a checksum stored for the PC, and a value in the command register changes
 * state. A program command erases and programs a page of FlashImage at once, and its result waits
 * in m_afterBusy while a number of status reads still show busy. aboutToRead counts those reads
 * down, and showStatus writes the current state's status into the command register. powerUp resets
 * the state to Present or RunningProgram.
 */
#include "loader_1k_sim.h"

#include <string>

#include "download/block_checksum.h"
#include "download/loader_1k.h"
#include "faults.h"
#include "flash_image.h"
#include "trace.h"

namespace plcsim {

namespace loader = download::loader1k;

namespace {

// Two bytes per register, so the buffer spans half as many registers as a page has bytes.
constexpr RegisterSpan kPageBuffer{loader::kRegPageBuffer, loader::kPageSize / 2};
constexpr std::uint16_t kBusyStatus = 0;
// The program command's arguments: two words that must both be the page size, then the address.
constexpr std::uint16_t kRegPageAddress = loader::kRegPageArgs + 2;
constexpr std::uint32_t kAddressOfFlashStart = loader::kFlashBase + loader::kFlashStart;

}  // namespace

RegisterSpan Loader1kSim::registers() const {
    // The span runs from the checksum register up to the end of the page buffer.
    return {loader::kRegChecksum, static_cast<std::uint16_t>(kPageBuffer.end() - loader::kRegChecksum)};
}

void Loader1kSim::powerUp(RegisterMap& map, bool runningProgram) {
    map.clear();
    m_state = runningProgram ? State::RunningProgram : State::Present;
    m_busyReadsLeft = 0;
}

bool Loader1kSim::changesFlash(RegisterSpan span, std::span<const std::uint16_t> values) const {
    // `values` holds the words of `span`, so the command register's word sits at its offset from
    // span.first.
    return span.contains(loader::kRegCommand) && values[loader::kRegCommand - span.first] == loader::kCmdProgramPage;
}

void Loader1kSim::written(RegisterMap& map, RegisterSpan span) {
    if (m_state == State::RunningProgram) return;  // plain data registers of the user program
    // Only the part of the write inside the page buffer is checksummed, so a block may fill any
    // stretch of the buffer.
    if (const auto block = overlap(span, kPageBuffer)) takeBlock(map, *block);
    if (span.contains(loader::kRegCommand)) command(map, map.get(loader::kRegCommand));
}

void Loader1kSim::takeBlock(RegisterMap& map, RegisterSpan inPageBuffer) {
    if (m_state != State::BlockMode) m_env.trace.warn("block written to the page buffer outside block mode");
    const auto bytes = map.bytes(inPageBuffer);
    const std::uint16_t checksum = download::blockChecksum(bytes.data(), bytes.size());
    // The fault injector may replace the true checksum with a wrong one.
    map.set(loader::kRegChecksum, m_env.faults.checksumToReport(checksum));
}

void Loader1kSim::command(const RegisterMap& map, std::uint16_t value) {
    // This is only a warning; the command is still carried out.
    if (m_state == State::Busy) m_env.trace.warn("command " + std::to_string(value) + " while the loader is busy");
    switch (value) {
        case loader::kCmdBlock: m_state = State::BlockMode; break;
        case loader::kCmdProgramPage:
            if (m_state != State::BlockMode) m_env.trace.warn("program command without blocks before it");
            // The page is written now. m_afterBusy keeps Ready or PageFailed until the busy reads
            // run out.
            m_afterBusy = programPage(map);
            m_state = State::Busy;
            m_busyReadsLeft = m_env.busyPolls;
            break;
        case loader::kCmdRun:
            // Acknowledged like any write; the program then owns the registers.
            m_state = State::RunningProgram;
            m_env.trace.note("run command: the user program starts");
            break;
        default:
            m_env.trace.warn("unknown command " + std::to_string(value) + " written to the command register");
            break;
    }
}

Loader1kSim::State Loader1kSim::programPage(const RegisterMap& map) {
    const std::uint16_t length = map.get(loader::kRegPageArgs);
    const std::uint16_t bufferLength = map.get(loader::kRegPageArgs + 1);
    const std::uint32_t address = map.get32(kRegPageAddress);
    if (length != loader::kPageSize || bufferLength != loader::kPageSize) {
        m_env.trace.warn("program command with lengths " + std::to_string(length) + ", " +
                         std::to_string(bufferLength) + " instead of the page size");
        return State::PageFailed;
    }
    // Computed before the range test. For an address below the flash start the subtraction wraps,
    // but the first condition rejects that case.
    const std::uint32_t offset = address - kAddressOfFlashStart;
    // The page must be aligned and lie wholly inside the flash, so the last accepted offset is
    // kSize minus one page.
    if (address < kAddressOfFlashStart || offset % loader::kPageSize != 0 ||
        offset > FlashImage::kSize - loader::kPageSize) {
        m_env.trace.warn("page address " + hexNumber(address) + " is not a page of the flash");
        return State::PageFailed;
    }
    // The fault is drawn only for pages that passed the checks, so rejected commands do not
    // advance the PageFail stream.
    if (m_env.faults.failPage()) {
        m_env.trace.note("fault: programming the page at " + hexNumber(address) + " fails");
        return State::PageFailed;
    }
    // This loader has no erase command, so it erases each page itself before programming it.
    m_env.flash.erase(offset, loader::kPageSize);
    m_env.flash.program(offset, map.bytes(kPageBuffer));
    m_env.trace.note("programmed the page at " + hexNumber(address));
    return State::Ready;
}

void Loader1kSim::aboutToRead(RegisterSpan span) {
    if (m_state != State::Busy || !span.contains(loader::kRegCommand)) return;
    // With busyPolls 2, the first two reads that cover the command register only count down, and
    // the third switches to the stored result. Reads that miss the command register do not count.
    if (m_busyReadsLeft == 0) {
        m_state = m_afterBusy;
    } else {
        --m_busyReadsLeft;
    }
}

void Loader1kSim::showStatus(RegisterMap& map) const {
    std::uint16_t status = kBusyStatus;
    switch (m_state) {
        case State::RunningProgram: status = kProgramRunningStatus; break;
        case State::Present: status = m_presentStatus; break;
        case State::BlockMode: status = loader::kCmdBlock; break;
        case State::Busy: status = kBusyStatus; break;
        case State::Ready: status = loader::kStatusReady; break;
        case State::PageFailed: status = loader::kStatusPageFailed; break;
    }
    // The command register doubles as the status register. In block mode it reads back as the
    // block command.
    map.set(loader::kRegCommand, status);
}

}  // namespace plcsim
