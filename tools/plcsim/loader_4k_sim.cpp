/*
 * Simulates the 4 KiB-page loader's side of a download. The simulator stores written values in the
 * map and calls written(), which checksums any page-buffer block and acts on a write to the
 * command register. aboutToRead() then counts down busy polls, and showStatus() writes the state
 * into the command and identity registers. Erase and program-page commands act on the flash image,
 * and both pass through Busy before Ready whether or not the flash took them.
 */
#include "loader_4k_sim.h"

#include <string>

#include "download/block_checksum.h"
#include "download/loader_4k.h"
#include "faults.h"
#include "flash_image.h"
#include "trace.h"

namespace plcsim {

namespace loader = download::loader4k;

namespace {

// The page buffer holds kPageSize bytes at two bytes per 16-bit register.
constexpr RegisterSpan kPageBuffer{loader::kRegPageBuffer, loader::kPageSize / 2};
constexpr std::uint16_t kBusyStatus = 0;

}  // namespace

RegisterSpan Loader4kSim::registers() const {
    // The answered range starts at the checksum register and runs to the end of the page buffer,
    // so every loader register has to lie in between.
    return {loader::kRegChecksum, static_cast<std::uint16_t>(kPageBuffer.end() - loader::kRegChecksum)};
}

void Loader4kSim::powerUp(RegisterMap& map, bool runningProgram) {
    map.clear();
    // Clearing the map drops any half-transferred page and the last command, and a loader that
    // powers up starts Ready, not in transfer mode.
    m_state = runningProgram ? State::RunningProgram : State::Ready;
    m_busyReadsLeft = 0;
}

bool Loader4kSim::changesFlash(RegisterSpan span, std::span<const std::uint16_t> values) const {
    if (!span.contains(loader::kRegCommand)) return false;
    // The command's value sits at its register's offset within the written span: a span starting
    // one register below the command register carries it in values[1].
    const std::uint16_t command = values[loader::kRegCommand - span.first];
    return command == loader::kCmdErase || command == loader::kCmdProgramPage;
}

void Loader4kSim::written(RegisterMap& map, RegisterSpan span) {
    if (m_state == State::RunningProgram) return;  // plain data registers of the user program
    // The block is checksummed before the command is acted on, so a single write that fills the
    // buffer and carries a program command programs the new data.
    if (const auto block = overlap(span, kPageBuffer)) takeBlock(map, *block);
    if (span.contains(loader::kRegCommand)) command(map, map.get(loader::kRegCommand));
}

void Loader4kSim::takeBlock(RegisterMap& map, RegisterSpan inPageBuffer) {
    // Outside transfer mode the block is still kept and checksummed; only a warning marks it.
    if (m_state != State::Transfer) m_env.trace.warn("block written to the page buffer outside transfer mode");
    const auto bytes = map.bytes(inPageBuffer);
    const std::uint16_t checksum = download::blockChecksum(bytes.data(), bytes.size());
    // answer() stores values and calls this before libmodbus builds the reply, so the checksum,
    // passed through the fault injector, is in the map when a read-write request reads it back.
    map.set(loader::kRegChecksum, m_env.faults.checksumToReport(checksum));
}

void Loader4kSim::command(const RegisterMap& map, std::uint16_t value) {
    // A command that arrives while Busy is still carried out; the warning only records that the
    // client did not wait for ready.
    if (m_state == State::Busy) m_env.trace.warn("command " + std::to_string(value) + " while the loader is busy");
    switch (value) {
        case loader::kCmdErase: erase(map); break;
        case loader::kCmdTransfer: m_state = State::Transfer; break;
        case loader::kCmdProgramPage:
            if (m_state != State::Transfer) m_env.trace.warn("program command without a transfer before it");
            programPage(map);
            break;
        case loader::kCmdRun:
            // The write is still acknowledged; from then on the program runs and the loader is gone.
            m_state = State::HandedOver;
            m_env.trace.note("run command: the loader hands over and stops answering");
            break;
        default:
            m_env.trace.warn("unknown command " + std::to_string(value) + " written to the command register");
            break;
    }
}

void Loader4kSim::erase(const RegisterMap& map) {
    // Length and address are 32-bit values taken from register pairs; the address is absolute and
    // becomes a flash offset once kFlashStart is subtracted.
    const std::uint32_t length = map.get32(loader::kRegEraseLength);
    const std::uint32_t address = map.get32(loader::kRegAddress);
    if (address < loader::kFlashStart || !m_env.flash.erase(address - loader::kFlashStart, length)) {
        m_env.trace.warn("erase of " + std::to_string(length) + " bytes at " + hexNumber(address) +
                         " lies outside the flash; nothing erased");
    } else {
        m_env.trace.note("erased " + std::to_string(length) + " bytes at " + hexNumber(address));
    }
    // Busy follows even a refused erase, so the client sees the same status sequence either way.
    startBusy();
}

void Loader4kSim::programPage(const RegisterMap& map) {
    const std::uint32_t address = map.get32(loader::kRegAddress);
    // The whole buffer is programmed, including registers that still hold data from earlier blocks
    // since the last power-up.
    const auto page = map.bytes(kPageBuffer);
    if (address < loader::kFlashStart || !m_env.flash.program(address - loader::kFlashStart, page)) {
        m_env.trace.warn("page address " + hexNumber(address) + " lies outside the flash; nothing programmed");
    } else {
        // An unaligned address only draws a warning; the page has already been programmed at that
        // offset.
        if ((address - loader::kFlashStart) % loader::kPageSize != 0)
            m_env.trace.warn("page address " + hexNumber(address) + " is not on a page boundary");
        m_env.trace.note("programmed the page at " + hexNumber(address));
    }
    startBusy();
}

void Loader4kSim::startBusy() {
    m_state = State::Busy;
    // With busyPolls 2, two status reads show busy and the third shows ready.
    m_busyReadsLeft = m_env.busyPolls;
}

void Loader4kSim::aboutToRead(RegisterSpan span) {
    // Only reads that include the command register count as polls; reads of other registers leave
    // the countdown alone.
    if (m_state != State::Busy || !span.contains(loader::kRegCommand)) return;
    if (m_busyReadsLeft == 0) {
        // aboutToRead runs before showStatus in the same request, so this very read already shows
        // ready.
        m_state = State::Ready;
    } else {
        --m_busyReadsLeft;
    }
}

void Loader4kSim::showStatus(RegisterMap& map) const {
    std::uint16_t status = kBusyStatus;
    std::uint16_t identity = loader::kIdentityPresent;
    switch (m_state) {
        case State::RunningProgram:
        case State::HandedOver:
            // With the user program running or the loader handed over, both registers read 0.
            status = 0;
            identity = 0;
            break;
        case State::Ready: status = loader::kStatusReady; break;
        case State::Busy: status = kBusyStatus; break;
        // In transfer mode the status register echoes the transfer command's value.
        case State::Transfer: status = loader::kCmdTransfer; break;
    }
    map.set(loader::kRegCommand, status);
    map.set(loader::kRegIdentity, identity);
}

}  // namespace plcsim
