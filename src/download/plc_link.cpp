#include "download/plc_link.h"

#include <cassert>
#include <cstdio>

#include "common/format.h"
#include "download/block_checksum.h"
#include "download/loader_1k.h"
#include "download/loader_4k.h"
#include "download/messages.h"

namespace download {

namespace {

// How each outcome shows its text: a download's result in a box and then on the line; a notice the
// user must act on on the line and then in a box; the run command's result on the line alone; a stop
// with no text.
enum class Shown : std::uint8_t { BoxThenLine, LineThenBox, LineOnly, Nothing };
struct Ending {
    std::string_view text;
    Shown shown;
};

constexpr Ending endingOf(LinkOutcome outcome) {
    switch (outcome) {
        case LinkOutcome::Downloaded: return {text::kSuccess, Shown::BoxThenLine};
        case LinkOutcome::DownloadFailed:
        case LinkOutcome::PossibleRestart:
        case LinkOutcome::NoProgress: return {text::kFailure, Shown::BoxThenLine};
        case LinkOutcome::NotInLoader: return {text::kNotInLoader, Shown::LineThenBox};
        case LinkOutcome::LinkLost: return {text::kLinkLost, Shown::LineThenBox};
        case LinkOutcome::RunSent: return {text::kRunSent, Shown::LineOnly};
        case LinkOutcome::RunNoAnswer: return {text::kRunNoAnswer, Shown::LineOnly};
        // Before anything is queued: portFailed shows it.
        case LinkOutcome::PortFailed: return {text::kPortFailed, Shown::BoxThenLine};
        case LinkOutcome::Stopped: return {{}, Shown::Nothing};
    }
    return {{}, Shown::Nothing};
}

constexpr std::uint32_t pageSize(plc::Loader loader) {
    return loader == plc::Loader::Page4k ? loader4k::kPageSize : loader1k::kPageSize;
}

constexpr std::uint16_t low(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
constexpr std::uint16_t high(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }

}  // namespace

bool burningPages(LinkState state) {
    switch (state) {
        case LinkState::Wait4kReady:
        case LinkState::Send4kBlock:
        case LinkState::Confirm4kPage:
        case LinkState::Recheck4kPage:
        case LinkState::Send1kBlock:
        case LinkState::Confirm1kPage:
        case LinkState::Recheck1kPage:
        case LinkState::Wait1kPage: return true;
        // Every state named, so that a new one is placed here, not forgotten.
        case LinkState::Idle:
        case LinkState::Wait4kLoader:
        case LinkState::Wait1kLoader:
        case LinkState::RunWait4kLoader:
        case LinkState::RunWait1kLoader:
        case LinkState::RunCommandSent: return false;
    }
    return false;
}

std::uint32_t wholePages(std::uint32_t size, std::uint32_t page) {
    return size % page == 0 ? size : (size / page + 1) * page;
}

PlcLink::~PlcLink() {
    if (m_phase != Phase::Closed) m_modbus.ModbusClose();
}

void PlcLink::startDownload(std::span<const std::uint8_t> image, plc::Loader loader, const std::string& portName) {
    assert(m_phase == Phase::Closed);
    // An empty image is no program: no page to send, nothing to burn.
    if (image.empty()) {
        m_view.showMessage(text::kNoFile);
        return;
    }
    begin(loader, portName);
    holdImage(image);
    if (!openLink(Phase::Prompting)) return;
    if (!powerCycled()) return;

    m_modbus.ModbusSetProperty(kLinkTiming);
    m_phase = Phase::Running;
    if (loader == plc::Loader::Page4k) {
        m_flashStart = loader4k::kFlashStart;
        waitFor4kLoader(LinkState::Wait4kLoader, loader4k::kLoaderSearchReads);
    } else {
        m_flashStart = loader1k::kFlashStart;
        waitFor1kLoader(LinkState::Wait1kLoader, loader1k::kMarkLoaderSearch);
    }
    m_view.setCommandButtonsEnabled(false);
    m_view.setInfoLine(text::kConnecting);
}

void PlcLink::begin(plc::Loader loader, const std::string& portName) {
    m_loader = loader;
    m_port = portName;
    m_ending.reset();
}

// The progress figures describe the image held, even when the port then refuses to open.
void PlcLink::holdImage(std::span<const std::uint8_t> image) {
    m_sentOffset = 0;
    m_resendCount = 0;
    m_imageSize = wholePages(static_cast<std::uint32_t>(image.size()), pageSize(m_loader));
    m_image.assign(image.begin(), image.end());
    m_image.resize(m_imageSize, 0);
    m_words.resize(m_imageSize / 2);
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] = static_cast<std::uint16_t>(m_image[2 * i] | (m_image[2 * i + 1] << 8));
}

// Answers that arrive while the prompt shows find no state set and are ignored; a lost port is
// remembered and ends the exchange once the prompt returns. A stop while it shows (Ctrl-C, the system
// ending the session) has ended the exchange already, and closed the port: the answer then starts
// nothing. False when the exchange has ended.
bool PlcLink::powerCycled() {
    m_lostWhilePrompting = false;
    const bool confirmed = m_view.confirmPowerCycle(text::kPowerCycle);
    if (m_phase == Phase::Closed) return false;
    if (!confirmed) {
        closeLink();
        ended({LinkOutcome::Stopped, m_port, std::nullopt});
        return false;
    }
    if (m_lostWhilePrompting) {
        end(LinkOutcome::LinkLost);
        return false;
    }
    return true;
}

void PlcLink::OnRunPlc(plc::Loader loader, const std::string& portName) {
    if (m_phase != Phase::Closed) return;
    begin(loader, portName);
    if (!openLink(Phase::Running)) return;
    m_modbus.ModbusSetProperty(kLinkTiming);
    if (loader == plc::Loader::Page4k)
        waitFor4kLoader(LinkState::RunWait4kLoader, loader4k::kStatusReads);
    else
        waitFor1kLoader(LinkState::RunWait1kLoader, loader1k::kMarkRunSearch);
    m_view.setInfoLine(text::kRunning);
    m_view.setCommandButtonsEnabled(false);
}

void PlcLink::portRefused(const std::string& portName, host::PortOpenError why) {
    assert(m_phase == Phase::Closed);
    begin(m_loader, portName);
    portFailed(std::move(why));
}

void PlcLink::OnStopOperation() { end(LinkOutcome::Stopped); }

void PlcLink::OnModbusNotify(int code) {
    switch (code) {
        case kModbusAnswer: onAnswer(); break;
        case kModbusNoAnswer: onNoAnswer(); break;
        case kModbusLinkLost: onLinkLost(); break;
        default: break;  // kModbusStarted, and codes no library sends
    }
}

void PlcLink::onAnswer() {
    // The one-shot writes are answered in the order queued, before any read.
    if (m_pendingCommand != FlashCommand::None) {
        if (m_writesAhead > 0)
            --m_writesAhead;
        else
            m_pendingCommand = FlashCommand::None;
    }
    // Nothing else ends a download that the loader keeps answering: a command it never took, or a line
    // that garbles every block, would hold it for ever.
    if (burningPages(m_state) && ++m_answersWithoutPage > kAnswersWithoutPage) {
        m_view.linkDecision(
            common::formatText("%u answers without a page: given up", static_cast<unsigned>(kAnswersWithoutPage)));
        end(LinkOutcome::NoProgress);
        return;
    }
    switch (m_state) {
        case LinkState::Idle: break;
        case LinkState::Wait4kLoader: stepWait4kLoader(); break;
        case LinkState::Wait4kReady: stepWait4kReady(); break;
        case LinkState::Send4kBlock: stepSend4kBlock(); break;
        case LinkState::Confirm4kPage: stepConfirm4kPage(); break;
        case LinkState::Recheck4kPage: stepRecheck4kPage(); break;
        case LinkState::Wait1kLoader: stepWait1kLoader(); break;
        case LinkState::Send1kBlock: stepSend1kBlock(); break;
        case LinkState::Confirm1kPage: stepConfirm1kPage(); break;
        case LinkState::Recheck1kPage: stepRecheck1kPage(); break;
        case LinkState::Wait1kPage: stepWait1kPage(); break;
        case LinkState::RunWait4kLoader: stepRunWait4kLoader(); break;
        // The first answer moves on, whatever 984 holds.
        case LinkState::RunWait1kLoader: sendRunCommand(loader1k::kRegCommand, loader1k::kCmdRun); break;
        case LinkState::RunCommandSent: stepRunCommandSent(); break;
    }
}

// Only the run command counts unanswered requests; a download waits without limit, and the stop
// command ends it. The one exception is a command that changes the flash: the library would send it
// again as it is, and a PLC that restarted meanwhile would program or erase from what it lost.
void PlcLink::onNoAnswer() {
    if (m_pendingCommand != FlashCommand::None && m_writesAhead == 0) {
        commandUnanswered();
        return;
    }
    switch (m_state) {
        case LinkState::RunWait1kLoader: noAnswerRunWait1kLoader(); break;
        // A PLC that has started its program no longer answers as the loader: that is success.
        case LinkState::RunCommandSent: end(LinkOutcome::RunSent); break;
        case LinkState::Idle:
        case LinkState::Wait4kLoader:
        case LinkState::Wait4kReady:
        case LinkState::Send4kBlock:
        case LinkState::Confirm4kPage:
        case LinkState::Recheck4kPage:
        case LinkState::Wait1kLoader:
        case LinkState::Send1kBlock:
        case LinkState::Confirm1kPage:
        case LinkState::Recheck1kPage:
        case LinkState::Wait1kPage:
        case LinkState::RunWait4kLoader: break;
    }
}

// The port is gone: nothing more can be answered, so end here instead of waiting forever.
void PlcLink::onLinkLost() {
    if (m_phase == Phase::Prompting) {
        m_lostWhilePrompting = true;
        return;
    }
    if (m_phase == Phase::Closed) return;
    end(LinkOutcome::LinkLost);
}

void PlcLink::setState(LinkState state) {
    m_state = state;
    m_noAnswerCount = 0;
    m_pendingCommand = FlashCommand::None;
    m_writesAhead = 0;
    m_view.linkDecision("state " + std::string(stateName(state)));
}

std::string_view stateName(LinkState state) {
    switch (state) {
        case LinkState::Idle: return "Idle";
        case LinkState::Wait4kLoader: return "Wait4kLoader";
        case LinkState::Wait4kReady: return "Wait4kReady";
        case LinkState::Send4kBlock: return "Send4kBlock";
        case LinkState::Confirm4kPage: return "Confirm4kPage";
        case LinkState::Recheck4kPage: return "Recheck4kPage";
        case LinkState::Wait1kLoader: return "Wait1kLoader";
        case LinkState::Send1kBlock: return "Send1kBlock";
        case LinkState::Confirm1kPage: return "Confirm1kPage";
        case LinkState::Recheck1kPage: return "Recheck1kPage";
        case LinkState::Wait1kPage: return "Wait1kPage";
        case LinkState::RunWait4kLoader: return "RunWait4kLoader";
        case LinkState::RunWait1kLoader: return "RunWait1kLoader";
        case LinkState::RunCommandSent: return "RunCommandSent";
    }
    return "?";
}

void PlcLink::noteResend(std::uint32_t length, std::uint16_t expected, std::uint16_t reported) {
    ++m_resendCount;
    m_view.linkDecision(common::formatText("block at %u (%u bytes): checksum %04X, the PLC has %04X: sent again",
                                           static_cast<unsigned>(m_sentOffset), static_cast<unsigned>(length),
                                           static_cast<unsigned>(expected), static_cast<unsigned>(reported)));
}

void PlcLink::awaitCommandAnswer(FlashCommand command, std::uint8_t writesAhead) {
    m_pendingCommand = command;
    m_writesAhead = writesAhead;
}

// Whether the command arrived, and whether the PLC restarted since, only a fresh status read can
// say; until it does, nothing that changes the flash goes out.
void PlcLink::commandUnanswered() {
    const FlashCommand command = m_pendingCommand;
    emptyQueue();
    switch (command) {
        case FlashCommand::Erase4k:
            // The erase goes again only with its arguments, which a restarted loader has lost: once
            // the loader answers, the whole erase starts over, which does no harm if it had been done.
            m_view.linkDecision("erase command unanswered: looking for the loader, then erasing anew");
            waitFor4kLoader(LinkState::Wait4kLoader, loader4k::kLoaderSearchReads);
            break;
        case FlashCommand::Program4k: recheckPage4k(); break;
        case FlashCommand::Program1k: recheckPage1k(); break;
        case FlashCommand::None: break;
    }
}

// ---- 4 KiB page protocol -------------------------------------------------------------------------
//
// A restarted PLC (switched off and on) loses its page buffer and transfer mode, yet goes on summing
// the blocks it is sent. Within a page the status is read afresh only after the transfer command
// and before the page is programmed; from the transfer command on, a status that shows the loader
// idle ("ready", as after power-up) means the page being sent is lost, and the download fails.

// The download and the run command look for the loader alike; they differ in how much they read.
void PlcLink::waitFor4kLoader(LinkState waiting, std::uint16_t reads) {
    queueRead(loader4k::kRegCommand, reads);
    markStatus4k();
    setState(waiting);
}

void PlcLink::markStatus4k() {
    setLocal(loader4k::kRegCommand, loader4k::kMarkStatus);
    setLocal(loader4k::kRegIdentity, loader4k::kMarkStatus);
}

void PlcLink::erase4k() {
    pageBegins();
    m_view.setInfoLine(text::kErasing);
    emptyQueue();
    queueWrite(loader4k::kRegEraseLength,
               {low(m_imageSize), high(m_imageSize), low(loader4k::kFlashStart), high(loader4k::kFlashStart)});
    queueWrite(loader4k::kRegCommand, {loader4k::kCmdErase});
    queueRead(loader4k::kRegCommand, loader4k::kStatusReads);
    setState(LinkState::Wait4kReady);
    awaitCommandAnswer(FlashCommand::Erase4k, 1);
    markStatus4k();
    m_sentOffset = 0;
    m_resendCount = 0;
    setLocal(loader4k::kRegChecksum, loader4k::kMarkChecksum);
}

void PlcLink::startPage4k() {
    pageBegins();
    reportProgress();
    emptyQueue();
    queueWrite(loader4k::kRegCommand, {loader4k::kCmdTransfer});
    queueRead(loader4k::kRegCommand, loader4k::kTransferReads);
    setLocal(loader4k::kRegCommand, loader4k::kMarkStatus);
    queueBlock4k(m_sentOffset);
    setLocal(loader4k::kRegChecksum, loader4k::kMarkFirstChecksum);
    queueRead(loader4k::kRegChecksum, loader4k::kChecksumReads);
    setState(LinkState::Send4kBlock);
}

// The next block, or the same one again. The status read is gone now, so the local status keeps its
// transfer-mode value until the page is complete.
void PlcLink::sendBlock4k() {
    emptyQueue();
    queueBlock4k(m_sentOffset);
    setLocal(loader4k::kRegChecksum, loader4k::kMarkChecksum);
    queueRead(loader4k::kRegChecksum, loader4k::kChecksumReads);
}

// The page's address goes first, so that nothing but the program command itself follows the check.
void PlcLink::confirmPage4k() {
    emptyQueue();
    const std::uint32_t address = loader4k::kFlashStart + m_sentOffset - loader4k::kPageSize;
    queueWrite(loader4k::kRegAddress, {low(address), high(address)});
    queueRead(loader4k::kRegCommand, loader4k::kTransferReads);
    setLocal(loader4k::kRegCommand, loader4k::kMarkStatus);
    setState(LinkState::Confirm4kPage);
}

void PlcLink::programPage4k() {
    emptyQueue();
    m_view.linkDecision(common::formatText("page at %u confirmed in transfer mode: programmed",
                                           static_cast<unsigned>(m_sentOffset - loader4k::kPageSize)));
    queueWrite(loader4k::kRegCommand, {loader4k::kCmdProgramPage});
    queueRead(loader4k::kRegCommand, loader4k::kStatusReads);
    markStatus4k();
    setState(LinkState::Wait4kReady);
    awaitCommandAnswer(FlashCommand::Program4k, 0);
}

// The page's address is still in the loader if it still holds the page, so the status alone is read.
void PlcLink::recheckPage4k() {
    m_view.linkDecision(common::formatText("program command for the page at %u unanswered: reading the status",
                                           static_cast<unsigned>(m_sentOffset - loader4k::kPageSize)));
    queueRead(loader4k::kRegCommand, loader4k::kTransferReads);
    setLocal(loader4k::kRegCommand, loader4k::kMarkStatus);
    setState(LinkState::Recheck4kPage);
}

void PlcLink::stepWait4kLoader() {
    const std::uint16_t status = local(loader4k::kRegCommand);
    if ((status != loader4k::kStatusReady && status != loader4k::kCmdTransfer) ||
        local(loader4k::kRegIdentity) != loader4k::kIdentityPresent)
        return;
    erase4k();
}

// After the erase and after each page the loader shows "ready"; a restarted one shows the same, so
// nothing here can tell them apart (the program command was taken before the restart, or the
// check before it would have seen the restart).
void PlcLink::stepWait4kReady() {
    if (local(loader4k::kRegCommand) != loader4k::kStatusReady ||
        local(loader4k::kRegIdentity) != loader4k::kIdentityPresent)
        return;
    if (m_sentOffset < m_imageSize) {
        startPage4k();
        return;
    }
    const int size = static_cast<int>(m_imageSize);
    const int resends = static_cast<int>(m_resendCount);
    m_view.setInfoLine(m_resendCount > 0 ? common::formatText(text::kDoneWithResends, size, resends)
                                         : common::formatText(text::kDone, size));
    end(LinkOutcome::Downloaded);
}

void PlcLink::stepSend4kBlock() {
    const std::uint16_t status = local(loader4k::kRegCommand);
    if (status == loader4k::kStatusReady) {
        end(LinkOutcome::DownloadFailed);
        return;
    }
    if (status != loader4k::kCmdTransfer) return;
    reportProgress();
    const std::uint32_t length = loader4k::blockLength(m_sentOffset);
    const std::uint16_t expected = checksumAt(m_sentOffset, length);
    const std::uint16_t reported = local(loader4k::kRegChecksum);

    if (reported == expected) {
        m_sentOffset += length;
        if (m_sentOffset % loader4k::kPageSize == 0)
            confirmPage4k();
        else
            sendBlock4k();
    } else if (reported != loader4k::kMarkChecksum) {
        sendBlock4k();
        noteResend(length, expected, reported);
    }
}

void PlcLink::stepConfirm4kPage() {
    const std::uint16_t status = local(loader4k::kRegCommand);
    if (status == loader4k::kStatusReady)
        end(LinkOutcome::DownloadFailed);
    else if (status == loader4k::kCmdTransfer)
        programPage4k();
}

// Still in transfer mode: the command never arrived, and the page may be programmed. Ready: the page
// was programmed, or the PLC restarted and would program nothing, or its lost buffer; no read tells.
void PlcLink::stepRecheck4kPage() {
    const std::uint16_t status = local(loader4k::kRegCommand);
    if (status == loader4k::kStatusReady)
        end(LinkOutcome::PossibleRestart);
    else if (status == loader4k::kCmdTransfer)
        programPage4k();
}

// ---- 1 KiB page protocol -------------------------------------------------------------------------
//
// As under the 4 KiB protocol, a restarted PLC has lost the page it was being sent. The status is
// read afresh after each page's block command, before the page is programmed, and while waiting for
// the page's result; once blocks are being sent, a status that shows the loader as after power-up
// means the page is lost, and the download fails.

// The download and the run command look for the loader alike; they differ in the marker they plant.
void PlcLink::waitFor1kLoader(LinkState waiting, std::uint16_t marker) {
    queueRead(loader1k::kRegCommand, loader1k::kStatusReads);
    setLocal(loader1k::kRegCommand, marker);
    setState(waiting);
}

// Without emptying the queue: the block request is added behind the reads already there.
void PlcLink::startPage1k(std::uint16_t checksumReads) {
    pageBegins();
    queueWrite(loader1k::kRegCommand, {loader1k::kCmdBlock});
    queueBlock1k(m_sentOffset, checksumReads);
    queueRead(loader1k::kRegCommand, loader1k::kStatusReads);
    setLocal(loader1k::kRegCommand, loader1k::kMarkStatus);
    queueRead(loader1k::kRegChecksum, loader1k::kChecksumReads);
    setLocal(loader1k::kRegChecksum, loader1k::kMarkChecksum);
    setState(LinkState::Send1kBlock);
    reportProgress();
}

// The next block, or the same one again.
void PlcLink::sendBlock1k() {
    emptyQueue();
    queueBlock1k(m_sentOffset, loader1k::kChecksumReads);
    queueRead(loader1k::kRegChecksum, loader1k::kChecksumReads);
    setLocal(loader1k::kRegChecksum, loader1k::kMarkChecksum);
}

void PlcLink::confirmPage1k() {
    emptyQueue();
    setLocal(loader1k::kRegCommand, loader1k::kMarkStatus);
    queueRead(loader1k::kRegCommand, loader1k::kStatusReads);
    setState(LinkState::Confirm1kPage);
}

void PlcLink::programPage1k() {
    emptyQueue();
    const std::uint32_t address = loader1k::kFlashBase + m_flashStart + m_sentOffset - loader1k::kPageSize;
    const auto page = static_cast<std::uint16_t>(loader1k::kPageSize);
    m_view.linkDecision(common::formatText("page at %u confirmed taking blocks: programmed",
                                           static_cast<unsigned>(m_sentOffset - loader1k::kPageSize)));
    queueWrite(loader1k::kRegCommand, {loader1k::kCmdProgramPage, page, page, low(address), high(address)});
    setLocal(loader1k::kRegCommand, loader1k::kMarkStatus);
    queueRead(loader1k::kRegCommand, loader1k::kStatusReads);
    setState(LinkState::Wait1kPage);
    awaitCommandAnswer(FlashCommand::Program1k, 0);
}

void PlcLink::recheckPage1k() {
    m_view.linkDecision(common::formatText("program command for the page at %u unanswered: reading the status",
                                           static_cast<unsigned>(m_sentOffset - loader1k::kPageSize)));
    queueRead(loader1k::kRegCommand, loader1k::kStatusReads);
    setLocal(loader1k::kRegCommand, loader1k::kMarkStatus);
    setState(LinkState::Recheck1kPage);
}

void PlcLink::stepWait1kLoader() {
    const std::uint16_t status = local(loader1k::kRegCommand);
    if (status == loader1k::kMarkLoaderSearch) return;
    if (loader1k::showsPowerUp(status)) {
        startPage1k(loader1k::kFirstBlockReads);
        return;
    }
    // Something answers, but not the loader: the PLC was not power-cycled into it. A front end that
    // asked no one to switch it may wait on until someone does; the marker tells the next answer apart.
    if (m_view.keepWaitingForLoader()) {
        setLocal(loader1k::kRegCommand, loader1k::kMarkLoaderSearch);
        return;
    }
    end(LinkOutcome::NotInLoader);
}

void PlcLink::stepSend1kBlock() {
    const std::uint16_t status = local(loader1k::kRegCommand);
    if (loader1k::showsPowerUp(status)) {
        end(LinkOutcome::DownloadFailed);
        return;
    }
    if (status != loader1k::kCmdBlock) return;
    const std::uint16_t expected = checksumAt(m_sentOffset, loader1k::kBlockLength);
    const std::uint16_t reported = local(loader1k::kRegChecksum);

    if (reported == expected) {
        m_sentOffset += loader1k::kBlockLength;
        if (m_sentOffset % loader1k::kPageSize == 0)
            confirmPage1k();
        else
            sendBlock1k();
        reportProgress();
    } else if (reported != loader1k::kMarkChecksum) {
        sendBlock1k();
        noteResend(loader1k::kBlockLength, expected, reported);
    }
}

void PlcLink::stepConfirm1kPage() {
    const std::uint16_t status = local(loader1k::kRegCommand);
    if (loader1k::showsPowerUp(status))
        end(LinkOutcome::DownloadFailed);
    else if (status == loader1k::kCmdBlock)
        programPage1k();
}

// Still taking blocks: the command never arrived. Ready or just started: the page was programmed or the
// PLC restarted, and no read tells which. A failed page is a page that was programmed and failed.
void PlcLink::stepRecheck1kPage() {
    const std::uint16_t status = local(loader1k::kRegCommand);
    if (status == loader1k::kCmdBlock)
        programPage1k();
    else if (loader1k::showsPowerUp(status))
        end(LinkOutcome::PossibleRestart);
    else if (status == loader1k::kStatusPageFailed)
        end(LinkOutcome::DownloadFailed);
}

// "Ready" is also what a restarted loader may show; then the program command was taken before the
// restart, or the check before it would have seen the restart. "Present" is not a page's result.
void PlcLink::stepWait1kPage() {
    const std::uint16_t status = local(loader1k::kRegCommand);
    if (status == loader1k::kStatusReady && m_sentOffset < m_imageSize) {
        startPage1k(loader1k::kChecksumReads);
    } else if (status == loader1k::kStatusReady) {
        const ProgressDisplay shown = progressDisplay(plc::Loader::Page1k, m_sentOffset, m_imageSize);
        m_view.setInfoLine(shown.text + std::to_string(m_resendCount));
        m_view.showProgress(shown.percent);
        end(LinkOutcome::Downloaded);
    } else if (status == loader1k::kStatusPageFailed || loader1k::isLoaderPresent(status)) {
        end(LinkOutcome::DownloadFailed);
    }
}

// ---- run command ---------------------------------------------------------------------------------

void PlcLink::sendRunCommand(std::uint16_t reg, std::uint16_t command) {
    emptyQueue();
    setState(LinkState::RunCommandSent);
    queueWrite(reg, {command});
}

void PlcLink::stepRunWait4kLoader() {
    if (local(loader4k::kRegCommand) != loader4k::kStatusReady ||
        local(loader4k::kRegIdentity) != loader4k::kIdentityPresent)
        return;
    sendRunCommand(loader4k::kRegCommand, loader4k::kCmdRun);
}

// Both protocols look at register 984 here. Under the 4 KiB protocol the run sequence never reads
// 984, so its local copy is whatever the library holds (0 after opening) and an answer to the run
// command queues the 1 KiB run command as well; the 4 KiB loader falls silent after its command, so
// that protocol's success path is the no-answer notification.
void PlcLink::stepRunCommandSent() {
    if (local(loader1k::kRegCommand) == 0) {
        sendRunCommand(loader1k::kRegCommand, loader1k::kCmdRun);
        return;
    }
    end(LinkOutcome::RunSent);
}

void PlcLink::noAnswerRunWait1kLoader() {
    if (++m_noAnswerCount <= loader1k::kRunMaxNoAnswers) return;
    end(LinkOutcome::RunNoAnswer);
}

// ---- shared sub-steps ----------------------------------------------------------------------------

bool PlcLink::openLink(Phase phase) {
    if (!m_modbus.ModbusInit(this, m_port, SerialFraming{}, kLinkBaud)) {
        portFailed(m_modbus.ModbusOpenError());
        return false;
    }
    // Open from here on, so that a stop from now on closes the port, the prompt's time included.
    m_phase = phase;
    return true;
}

// Before anything is queued: nothing else is to be undone.
void PlcLink::portFailed(host::PortOpenError why) {
    const ExchangeEnd ending{LinkOutcome::PortFailed, m_port, std::move(why)};
    const Ending shown = endingOf(ending.outcome);
    m_view.showEnding(shown.text, ending);
    m_view.setInfoLine(shown.text);
    ended(ending);
}

void PlcLink::ended(ExchangeEnd ending) {
    m_ending = std::move(ending);
    m_view.exchangeEnded(*m_ending);
}

// An exchange ends once: a stop with nothing running reports no outcome, so that a stop that comes
// just after an ending cannot turn that ending into "stopped". The run command shows no progress, so
// its endings leave the bar alone.
void PlcLink::end(LinkOutcome outcome) {
    const ExchangeEnd ending{outcome, m_port, std::nullopt};
    const Ending shown = endingOf(outcome);
    const bool reported = m_phase != Phase::Closed || outcome != LinkOutcome::Stopped;
    closeLink();
    if (shown.shown == Shown::BoxThenLine) m_view.showEnding(shown.text, ending);
    setState(LinkState::Idle);
    if (shown.shown != Shown::LineOnly) m_view.hideProgress();
    if (shown.shown != Shown::Nothing) m_view.setInfoLine(shown.text);
    if (shown.shown == Shown::LineThenBox) m_view.showEnding(shown.text, ending);
    m_view.setCommandButtonsEnabled(true);
    if (reported) ended(ending);
}

void PlcLink::closeLink() {
    if (m_phase == Phase::Closed) return;
    m_modbus.ModbusClose();
    m_phase = Phase::Closed;
}

void PlcLink::emptyQueue() {
    m_modbus.ModbusDeleteReadCmd();
    m_modbus.ModbusDeleteWriteCmd();
}

void PlcLink::queueWrite(std::uint16_t first, std::initializer_list<std::uint16_t> values) {
    m_modbus.ModbusAddWriteRegCmd(kStation, first, static_cast<std::uint16_t>(values.size()), values.begin());
}

void PlcLink::queueBlock4k(std::uint32_t offset) {
    const std::uint32_t inPage = offset % loader4k::kPageSize;
    const auto registers = static_cast<std::uint16_t>(loader4k::blockLength(offset) / 2);
    m_modbus.ModbusAddReadWriteRegCmd(kStation, loader4k::kRegChecksum, loader4k::kChecksumReads,
                                      static_cast<std::uint16_t>(loader4k::kRegPageBuffer + inPage / 2), registers,
                                      &m_words[offset / 2]);
}

void PlcLink::queueBlock1k(std::uint32_t offset, std::uint16_t checksumReads) {
    const std::uint32_t inPage = offset % loader1k::kPageSize;
    m_modbus.ModbusAddReadWriteRegCmd(kStation, loader1k::kRegChecksum, checksumReads,
                                      static_cast<std::uint16_t>(loader1k::kRegPageBuffer + inPage / 2),
                                      static_cast<std::uint16_t>(loader1k::kBlockLength / 2), &m_words[offset / 2]);
}

std::uint16_t PlcLink::checksumAt(std::uint32_t offset, std::uint32_t length) const {
    return blockChecksum(m_image.data() + offset, length);
}

void PlcLink::reportProgress() {
    const ProgressDisplay shown = progressDisplay(m_loader, m_sentOffset, m_imageSize);
    m_view.setProgressInfo(shown.text);
    m_view.showProgress(shown.percent);
    m_view.downloadProgress(m_sentOffset, m_imageSize, m_resendCount);
}

// The 4 KiB download shows the size and hundredths of a percent, the 1 KiB one whole percent. The +1
// makes a finished image read exactly 100.00 (or 100).
ProgressDisplay progressDisplay(plc::Loader loader, std::uint32_t sentOffset, std::uint32_t imageSize) {
    if (loader == plc::Loader::Page4k) {
        const auto p = static_cast<unsigned>((std::uint64_t{sentOffset} * 10000 + 1) / imageSize);
        return {common::formatText(text::kProgress4k, static_cast<unsigned>(imageSize), p / 100, p % 100),
                static_cast<int>(p / 100)};
    }
    const auto q = static_cast<unsigned>((std::uint64_t{sentOffset} * 100 + 1) / imageSize);
    return {common::formatText(text::kProgress1k, q), static_cast<int>(q)};
}

}  // namespace download
