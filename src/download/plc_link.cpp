#include "download/plc_link.h"

#include <cstdio>

#include "download/block_checksum.h"
#include "download/loader_1k.h"
#include "download/loader_4k.h"
#include "download/messages.h"

namespace download {

namespace {

// The library's tuning as the sequences have always passed it.
constexpr int kPropertyA = 5;
constexpr int kPropertyB = 5;
constexpr int kPropertyC = 50;

// Planted in local copies so that a fresh answer can be told from none.
constexpr std::uint16_t kMarkChecksum = 0xA5A5;
constexpr std::uint16_t kMarkLoader1k = 0xAAAA;

constexpr std::uint16_t low(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
constexpr std::uint16_t high(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }

template <typename... Args>
std::string format(std::string_view pattern, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, std::string(pattern).c_str(), args...);
    return text;
}

}  // namespace

const char* stateName(LinkState state) {
    switch (state) {
        case LinkState::Idle: return "Idle";
        case LinkState::Wait4kLoader: return "Wait4kLoader";
        case LinkState::Wait4kReady: return "Wait4kReady";
        case LinkState::Send4kBlock: return "Send4kBlock";
        case LinkState::Wait1kLoader: return "Wait1kLoader";
        case LinkState::Send1kBlock: return "Send1kBlock";
        case LinkState::Wait1kPage: return "Wait1kPage";
        case LinkState::RunWait4kLoader: return "RunWait4kLoader";
        case LinkState::RunWait1kLoader: return "RunWait1kLoader";
        case LinkState::RunCommandSent: return "RunCommandSent";
    }
    return "?";
}

std::uint32_t wholePages(std::uint32_t size, std::uint32_t page) {
    return size % page == 0 ? size : (size / page + 1) * page;
}

void PlcLink::startDownload(std::span<const std::uint8_t> image, int modelPosition, const std::string& portName) {
    if (m_linkOpen) {
        m_view.showMessage(text::kBusy);
        return;
    }
    // Without a model there is no protocol to speak: refuse rather than open a link that waits forever.
    if (modelPosition < 0) {
        m_view.showMessage(text::kNoModel);
        return;
    }
    const bool is4k = modelPosition == kModel4k;
    m_imageSize = wholePages(static_cast<std::uint32_t>(image.size()), is4k ? loader4k::kPageSize : loader1k::kPageSize);
    m_image.assign(image.begin(), image.end());
    m_image.resize(m_imageSize, 0);
    m_words.resize(m_imageSize / 2);
    for (std::size_t i = 0; i < m_words.size(); ++i)
        m_words[i] = static_cast<std::uint16_t>(m_image[2 * i] | (m_image[2 * i + 1] << 8));

    if (!openLink(portName)) return;
    // Answers that arrive while the prompt shows find no state set and are ignored.
    if (!m_view.confirmPowerCycle(text::kPowerCycle)) {
        m_modbus.ModbusClose();
        m_view.exchangeEnded(LinkOutcome::Stopped);
        return;
    }

    m_modbus.ModbusSetProperty(kPropertyA, kPropertyB, kPropertyC);
    m_linkOpen = true;
    m_sentOffset = 0;
    m_resendCount = 0;
    if (is4k) {
        m_flashStart = loader4k::kFlashStart;
        queueRead(loader4k::kRegCommand, 8);
        setLocal(loader4k::kRegCommand, 0);
        setLocal(loader4k::kRegIdentity, 0);
        setState(LinkState::Wait4kLoader);
    } else {
        m_flashStart = loader1k::kFlashStart;
        queueRead(loader1k::kRegCommand, 1);
        setLocal(loader1k::kRegCommand, kMarkLoader1k);
        setState(LinkState::Wait1kLoader);
    }
    m_view.setCommandButtonsEnabled(false);
    m_view.setInfoLine(text::kConnecting);
}

void PlcLink::OnRunPlc(int modelPosition, const std::string& portName) {
    if (m_linkOpen) return;
    if (!openLink(portName)) return;
    m_modbus.ModbusSetProperty(kPropertyA, kPropertyB, kPropertyC);
    m_linkOpen = true;
    if (modelPosition == kModel4k) {
        queueRead(loader4k::kRegCommand, 2);
        setLocal(loader4k::kRegCommand, 0);
        setLocal(loader4k::kRegIdentity, 0);
        setState(LinkState::RunWait4kLoader);
    } else {
        queueRead(loader1k::kRegCommand, 1);
        setLocal(loader1k::kRegCommand, 1);
        setState(LinkState::RunWait1kLoader);
    }
    m_noAnswerCount = 0;
    m_view.setInfoLine(text::kRunning);
    m_view.setCommandButtonsEnabled(false);
}

void PlcLink::OnStopOperation() {
    closeLink();
    setState(LinkState::Idle);
    m_view.hideProgress();
    m_view.setCommandButtonsEnabled(true);
    m_view.exchangeEnded(LinkOutcome::Stopped);
}

int PlcLink::OnModbusNotify(int code) {
    if (code == kModbusLinkLost) {
        // The port is gone: nothing more can be answered, so end here instead of waiting forever.
        if (!m_linkOpen && m_state == LinkState::Idle) return 0;
        endWithNotice(text::kLinkLost, LinkOutcome::LinkLost);
        return 0;
    }
    if (code == kModbusAnswer) {
        switch (m_state) {
            case LinkState::Idle: break;
            case LinkState::Wait4kLoader: stepWait4kLoader(); break;
            case LinkState::Wait4kReady: stepWait4kReady(); break;
            case LinkState::Send4kBlock: stepSend4kBlock(); break;
            case LinkState::Wait1kLoader: stepWait1kLoader(); break;
            case LinkState::Send1kBlock: stepSend1kBlock(); break;
            case LinkState::Wait1kPage: stepWait1kPage(); break;
            case LinkState::RunWait4kLoader: stepRunWait4kLoader(); break;
            case LinkState::RunWait1kLoader: stepRunWait1kLoader(); break;
            case LinkState::RunCommandSent: stepRunCommandSent(); break;
        }
    } else if (code == kModbusNoAnswer) {
        if (m_state == LinkState::RunCommandSent) noAnswerRunCommandSent();
        if (m_state == LinkState::RunWait1kLoader) noAnswerRunWait1kLoader();
    }
    return 0;
}

// ---- 4 KiB page protocol -------------------------------------------------------------------------

void PlcLink::stepWait4kLoader() {
    const std::uint16_t status = local(loader4k::kRegCommand);
    if ((status != loader4k::kStatusReady && status != loader4k::kCmdTransfer) ||
        local(loader4k::kRegIdentity) != loader4k::kIdentityPresent)
        return;
    m_view.setInfoLine(text::kErasing);
    emptyQueue();
    queueWrite(loader4k::kRegEraseLength,
               {low(m_imageSize), high(m_imageSize), low(loader4k::kFlashStart), high(loader4k::kFlashStart)});
    queueWrite(loader4k::kRegCommand, {loader4k::kCmdErase});
    queueRead(loader4k::kRegCommand, 2);
    setState(LinkState::Wait4kReady);
    setLocal(loader4k::kRegCommand, 0);
    setLocal(loader4k::kRegIdentity, 0);
    m_sentOffset = 0;
    m_resendCount = 0;
    setLocal(loader4k::kRegChecksum, kMarkChecksum);
}

void PlcLink::stepWait4kReady() {
    if (local(loader4k::kRegCommand) != loader4k::kStatusReady ||
        local(loader4k::kRegIdentity) != loader4k::kIdentityPresent)
        return;
    if (m_sentOffset >= m_imageSize) {
        const int size = static_cast<int>(m_imageSize);
        const int resends = static_cast<int>(m_resendCount);
        m_view.setInfoLine(m_resendCount > 0 ? format(text::kDoneWithResends, size, resends)
                                             : format(text::kDone, size));
        endDownload(text::kSuccess, LinkOutcome::Downloaded);
        return;
    }
    showProgress4k();
    emptyQueue();
    queueWrite(loader4k::kRegCommand, {loader4k::kCmdTransfer});
    queueRead(loader4k::kRegCommand, 1);
    setLocal(loader4k::kRegCommand, 0);
    queueBlock4k(m_sentOffset);
    // 0 rather than the usual marker here; the block's answer arrives before the status read that
    // lets the next step look at it, so the 0 is never compared.
    setLocal(loader4k::kRegChecksum, 0);
    queueRead(loader4k::kRegChecksum, 1);
    setState(LinkState::Send4kBlock);
}

void PlcLink::stepSend4kBlock() {
    if (local(loader4k::kRegCommand) != loader4k::kCmdTransfer) return;
    showProgress4k();
    const std::uint32_t length = loader4k::blockLength(m_sentOffset);
    const std::uint16_t expected = checksumAt(m_sentOffset, length);
    const std::uint16_t reported = local(loader4k::kRegChecksum);

    if (reported == expected) {
        m_sentOffset += length;
        emptyQueue();
        if (m_sentOffset % loader4k::kPageSize == 0) {
            const std::uint32_t address = loader4k::kFlashStart + m_sentOffset - loader4k::kPageSize;
            queueWrite(loader4k::kRegAddress, {low(address), high(address)});
            queueWrite(loader4k::kRegCommand, {loader4k::kCmdProgramPage});
            queueRead(loader4k::kRegCommand, 2);
            setLocal(loader4k::kRegCommand, 0);
            setLocal(loader4k::kRegIdentity, 0);
            setState(LinkState::Wait4kReady);
        } else {
            // The status read is gone now, so the local status keeps its transfer-mode value.
            queueBlock4k(m_sentOffset);
            setLocal(loader4k::kRegChecksum, kMarkChecksum);
            queueRead(loader4k::kRegChecksum, 1);
        }
    } else if (reported != kMarkChecksum) {
        emptyQueue();
        queueBlock4k(m_sentOffset);
        setLocal(loader4k::kRegChecksum, kMarkChecksum);
        queueRead(loader4k::kRegChecksum, 1);
        ++m_resendCount;
    }
}

// ---- 1 KiB page protocol -------------------------------------------------------------------------

void PlcLink::stepWait1kLoader() {
    const std::uint16_t status = local(loader1k::kRegCommand);
    if (status == kMarkLoader1k) return;
    if (loader1k::isLoaderPresent(status) || status == loader1k::kStatusReady) {
        // The loader's read stays queued; the block request is added behind it.
        queueWrite(loader1k::kRegCommand, {loader1k::kCmdBlock});
        queueBlock1k(m_sentOffset, loader1k::kFirstBlockReadCount);
        queueRead(loader1k::kRegCommand, 1);
        setLocal(loader1k::kRegCommand, 0);
        queueRead(loader1k::kRegChecksum, 1);
        setLocal(loader1k::kRegChecksum, kMarkChecksum);
        setState(LinkState::Send1kBlock);
        showProgress1k();
        return;
    }
    // Something answers, but not the loader: the PLC was not power-cycled into it.
    endWithNotice(text::kNotInLoader, LinkOutcome::NotInLoader);
}

void PlcLink::stepSend1kBlock() {
    if (local(loader1k::kRegCommand) != loader1k::kCmdBlock) return;
    const std::uint16_t expected = checksumAt(m_sentOffset, loader1k::kBlockLength);
    const std::uint16_t reported = local(loader1k::kRegChecksum);

    if (reported == expected) {
        m_sentOffset += loader1k::kBlockLength;
        emptyQueue();
        if (m_sentOffset % loader1k::kPageSize == 0) {
            const std::uint32_t address = loader1k::kFlashBase + m_flashStart + m_sentOffset - loader1k::kPageSize;
            const auto page = static_cast<std::uint16_t>(loader1k::kPageSize);
            queueWrite(loader1k::kRegCommand, {loader1k::kCmdProgramPage, page, page, low(address), high(address)});
            setLocal(loader1k::kRegCommand, 0);
            queueRead(loader1k::kRegCommand, 1);
            setState(LinkState::Wait1kPage);
        } else {
            queueBlock1k(m_sentOffset, 1);
            queueRead(loader1k::kRegChecksum, 1);
            setLocal(loader1k::kRegChecksum, kMarkChecksum);
        }
        showProgress1k();
    } else if (reported != kMarkChecksum) {
        emptyQueue();
        queueBlock1k(m_sentOffset, 1);
        queueRead(loader1k::kRegChecksum, 1);
        setLocal(loader1k::kRegChecksum, kMarkChecksum);
        ++m_resendCount;
    }
}

void PlcLink::stepWait1kPage() {
    const std::uint16_t status = local(loader1k::kRegCommand);
    if (status == loader1k::kStatusReady && m_sentOffset < m_imageSize) {
        queueWrite(loader1k::kRegCommand, {loader1k::kCmdBlock});
        queueBlock1k(m_sentOffset, 1);
        queueRead(loader1k::kRegCommand, 1);
        setLocal(loader1k::kRegCommand, 0);
        queueRead(loader1k::kRegChecksum, 1);
        setLocal(loader1k::kRegChecksum, kMarkChecksum);
        setState(LinkState::Send1kBlock);
        showProgress1k();
    } else if (status == loader1k::kStatusReady) {
        const ProgressDisplay shown = progress1k(m_sentOffset, m_imageSize);
        m_view.setInfoLine(shown.text + std::to_string(m_resendCount));
        m_view.showProgress(shown.percent);
        endDownload(text::kSuccess, LinkOutcome::Downloaded);
    } else if (status == loader1k::kStatusPageFailed) {
        endDownload(text::kFailure, LinkOutcome::DownloadFailed);
    }
}

// ---- run command ---------------------------------------------------------------------------------

void PlcLink::stepRunWait4kLoader() {
    if (local(loader4k::kRegCommand) != loader4k::kStatusReady ||
        local(loader4k::kRegIdentity) != loader4k::kIdentityPresent)
        return;
    emptyQueue();
    setState(LinkState::RunCommandSent);
    queueWrite(loader4k::kRegCommand, {loader4k::kCmdRun});
}

void PlcLink::stepRunWait1kLoader() {
    emptyQueue();
    setState(LinkState::RunCommandSent);
    queueWrite(loader1k::kRegCommand, {loader1k::kCmdRun});
}

void PlcLink::stepRunCommandSent() {
    if (local(loader1k::kRegCommand) == 0) {
        emptyQueue();
        queueWrite(loader1k::kRegCommand, {loader1k::kCmdRun});
        return;
    }
    endRun(text::kRunSent, LinkOutcome::RunSent);
}

void PlcLink::noAnswerRunCommandSent() {
    // A PLC that has started its program no longer answers as the loader: that is success.
    endRun(text::kRunSent, LinkOutcome::RunSent);
}

void PlcLink::noAnswerRunWait1kLoader() {
    constexpr std::uint32_t kMaxNoAnswers = 5;
    if (++m_noAnswerCount <= kMaxNoAnswers) return;
    endRun(text::kRunNoAnswer, LinkOutcome::RunNoAnswer);
}

// ---- shared sub-steps ----------------------------------------------------------------------------

bool PlcLink::openLink(const std::string& portName) {
    if (m_modbus.ModbusInit(this, portName, SerialFraming{}, kLinkBaud)) return true;
    m_view.showMessage(text::kPortFailed);
    m_view.setInfoLine(text::kPortFailed);
    return false;
}

// Every end of a sequence closes the link first, so no message box is shown while the port is open.
void PlcLink::endDownload(std::string_view message, LinkOutcome outcome) {
    closeLink();
    m_view.showMessage(message);
    setState(LinkState::Idle);
    m_view.hideProgress();
    m_view.setInfoLine(message);
    m_view.setCommandButtonsEnabled(true);
    m_view.exchangeEnded(outcome);
}

void PlcLink::endWithNotice(std::string_view message, LinkOutcome outcome) {
    closeLink();
    setState(LinkState::Idle);
    m_view.hideProgress();
    m_view.setInfoLine(message);
    m_view.showMessage(message);
    m_view.setCommandButtonsEnabled(true);
    m_view.exchangeEnded(outcome);
}

void PlcLink::endRun(std::string_view message, LinkOutcome outcome) {
    closeLink();
    setState(LinkState::Idle);
    m_view.setInfoLine(message);
    m_view.setCommandButtonsEnabled(true);
    m_view.exchangeEnded(outcome);
}

void PlcLink::closeLink() {
    if (!m_linkOpen) return;
    m_modbus.ModbusClose();
    m_linkOpen = false;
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
    m_modbus.ModbusAddReadWriteRegCmd(kStation, loader4k::kRegChecksum, 1,
                                      static_cast<std::uint16_t>(loader4k::kRegPageBuffer + inPage / 2), registers,
                                      &m_words[offset / 2]);
}

void PlcLink::queueBlock1k(std::uint32_t offset, std::uint16_t readCount) {
    const std::uint32_t inPage = offset % loader1k::kPageSize;
    m_modbus.ModbusAddReadWriteRegCmd(kStation, loader1k::kRegChecksum, readCount,
                                      static_cast<std::uint16_t>(loader1k::kRegPageBuffer + inPage / 2),
                                      static_cast<std::uint16_t>(loader1k::kBlockLength / 2), &m_words[offset / 2]);
}

std::uint16_t PlcLink::checksumAt(std::uint32_t offset, std::uint32_t length) const {
    return blockChecksum(m_image.data() + offset, length);
}

void PlcLink::showProgress4k() {
    const ProgressDisplay shown = progress4k(m_sentOffset, m_imageSize);
    m_view.setProgressInfo(shown.text);
    m_view.showProgress(shown.percent);
    m_view.downloadProgress(m_sentOffset, m_imageSize, m_resendCount);
}

void PlcLink::showProgress1k() {
    const ProgressDisplay shown = progress1k(m_sentOffset, m_imageSize);
    m_view.setProgressInfo(shown.text);
    m_view.showProgress(shown.percent);
    m_view.downloadProgress(m_sentOffset, m_imageSize, m_resendCount);
}

// Hundredths of a percent; the +1 makes a finished image read exactly 100.00.
ProgressDisplay progress4k(std::uint32_t sentOffset, std::uint32_t imageSize) {
    const auto p = static_cast<unsigned>((std::uint64_t{sentOffset} * 10000 + 1) / imageSize);
    return {format(text::kProgress4k, static_cast<unsigned>(imageSize), p / 100, p % 100), static_cast<int>(p / 100)};
}

ProgressDisplay progress1k(std::uint32_t sentOffset, std::uint32_t imageSize) {
    const auto q = static_cast<unsigned>((std::uint64_t{sentOffset} * 100 + 1) / imageSize);
    return {format(text::kProgress1k, q), static_cast<int>(q)};
}

}  // namespace download
