// The serial exchange with the PLC: the download over either loader protocol, the run command and
// the stop command. A state machine driven by the library's notifications; each notification takes
// at most one step, and nothing blocks in between, so the stop command can end it at any moment.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "download/link_view.h"
#include "download/modbus_lib.h"
#include "plc/models.h"

namespace download {

enum class LinkState : std::uint8_t {
    Idle,
    Wait4kLoader,
    Wait4kReady,
    Send4kBlock,
    Confirm4kPage,  // page complete: is the loader still in transfer mode, holding it?
    Recheck4kPage,  // the program command went unanswered: does the loader still hold the page?
    Wait1kLoader,
    Send1kBlock,
    Confirm1kPage,  // page complete: is the loader still taking blocks, holding it?
    Recheck1kPage,  // the program command went unanswered: does the loader still hold the page?
    Wait1kPage,
    RunWait4kLoader,
    RunWait1kLoader,
    RunCommandSent,
};

// From the erase (or the first block) to the last page: the loader has been found and takes the image.
// Waiting for the loader and the run command are not among them.
bool burningPages(LinkState state);

// The state's name, for the trace of the sequence's decisions.
std::string_view stateName(LinkState state);

class PlcLink : public ModbusNotifySink {
public:
    PlcLink(ModbusLib& modbus, LinkView& view) : m_modbus(modbus), m_view(view) {}
    // An exchange still running ends with the link: the port is closed. Nobody is told, since the view
    // may be going too; a front end that is still there stops the exchange first (OnStopOperation).
    ~PlcLink() override;
    PlcLink(const PlcLink&) = delete;
    PlcLink& operator=(const PlcLink&) = delete;

    // Opens the port, asks for the power cycle and starts looking for the loader. The image is copied,
    // so nothing the caller does afterwards can change what is being burnt. The caller (the session's
    // write command) has refused a second write while one runs, and a write without a model, with its
    // own box: here neither can happen. Which loader to speak is the model's (plc/models.h).
    void startDownload(std::span<const std::uint8_t> image, plc::Loader loader, const std::string& portName);

    void OnRunPlc(plc::Loader loader, const std::string& portName);
    // An exchange that cannot begin: its port is known not to open (`why`, such as a kept port that is
    // gone), so it is not tried. It ends as a port that would not open, naming `portName`.
    void portRefused(const std::string& portName, host::PortOpenError why);
    // Ends whatever runs, also while the power-cycle prompt shows: the port is closed at once, and the
    // prompt's answer then starts nothing. With nothing running it reports no outcome.
    void OnStopOperation();
    void OnModbusNotify(int code);
    void onModbusNotify(int code) override { OnModbusNotify(code); }

    LinkState state() const { return m_state; }
    // From the moment the port opens until the exchange ends, the power-cycle prompt included.
    bool linkOpen() const { return m_phase != Phase::Closed; }
    std::uint32_t imageSize() const { return m_imageSize; }
    std::uint32_t sentOffset() const { return m_sentOffset; }
    std::uint32_t resendCount() const { return m_resendCount; }
    // How the last exchange ended; empty while one runs and before the first.
    const std::optional<ExchangeEnd>& ending() const { return m_ending; }
    std::optional<LinkOutcome> outcome() const { return m_ending ? std::optional(m_ending->outcome) : std::nullopt; }

private:
    // Entering a state: each sets the state, queues what the state waits for and plants the markers
    // that tell a fresh answer from none.
    void waitFor4kLoader(LinkState waiting, std::uint16_t reads);
    void markStatus4k();  // in the status and the identity register
    void erase4k();
    void startPage4k();
    void sendBlock4k();
    void confirmPage4k();
    void programPage4k();
    void recheckPage4k();
    void waitFor1kLoader(LinkState waiting, std::uint16_t marker);
    void startPage1k(std::uint16_t checksumReads);
    void sendBlock1k();
    void confirmPage1k();
    void programPage1k();
    void recheckPage1k();
    void sendRunCommand(std::uint16_t reg, std::uint16_t command);
    // The one place the state changes; it also resets what a state counts.
    void setState(LinkState state);
    void noteResend(std::uint32_t length, std::uint16_t expected, std::uint16_t reported);
    // The command that changes the flash, queued behind `writesAhead` other one-shot writes, must be
    // answered before the state goes on; one that is not is never simply sent again.
    enum class FlashCommand : std::uint8_t { None, Erase4k, Program4k, Program1k };
    void awaitCommandAnswer(FlashCommand command, std::uint8_t writesAhead);
    void commandUnanswered();

    // What each notification does in the current state.
    void onAnswer();
    void onNoAnswer();
    void onLinkLost();
    // One step per state on a poll answer.
    void stepWait4kLoader();
    void stepWait4kReady();
    void stepSend4kBlock();
    void stepConfirm4kPage();
    void stepRecheck4kPage();
    void stepWait1kLoader();
    void stepSend1kBlock();
    void stepConfirm1kPage();
    void stepRecheck1kPage();
    void stepWait1kPage();
    void stepRunWait4kLoader();
    void stepRunCommandSent();
    void noAnswerRunWait1kLoader();

    // Where the link stands in its lifetime. The port is open in both open phases; while the prompt
    // shows, no state is set and nothing is queued.
    enum class Phase : std::uint8_t { Closed, Prompting, Running };

    // An exchange begins on `portName`: the last one's ending is forgotten.
    void begin(plc::Loader loader, const std::string& portName);
    void holdImage(std::span<const std::uint8_t> image);
    bool powerCycled();
    // Opens the port into `phase`; false when it would not open, and the exchange has ended.
    bool openLink(Phase phase);
    // The port would not open: its box and line, then the ending, with why.
    void portFailed(host::PortOpenError why);
    // Every ending goes through here: the ending is kept, then the view is told.
    void ended(ExchangeEnd ending);
    void closeLink();
    void emptyQueue();
    // The one way an exchange ends: the link closes first, so no message box shows while the port
    // is open, then the outcome's text appears as its ending says (plc_link.cpp).
    void end(LinkOutcome outcome);

    std::uint16_t local(std::uint16_t reg) const { return m_modbus.ModbusGetRegValue(kStation, reg); }
    void setLocal(std::uint16_t reg, std::uint16_t value) { m_modbus.ModbusSetRegValue(kStation, reg, value); }
    void queueRead(std::uint16_t first, std::uint16_t count) { m_modbus.ModbusAddReadRegCmd(kStation, first, count); }
    void queueWrite(std::uint16_t first, std::initializer_list<std::uint16_t> values);
    void queueBlock4k(std::uint32_t offset);
    void queueBlock1k(std::uint32_t offset, std::uint16_t checksumReads);
    std::uint16_t checksumAt(std::uint32_t offset, std::uint32_t length) const;

    void reportProgress();
    // A page begins (or the erase before the first): the count of answers without one starts again.
    void pageBegins() { m_answersWithoutPage = 0; }

    ModbusLib& m_modbus;
    LinkView& m_view;

    LinkState m_state = LinkState::Idle;
    Phase m_phase = Phase::Closed;
    plc::Loader m_loader = plc::Loader::Page4k;  // of the exchange running or last run
    std::string m_port;                          // the same
    std::optional<ExchangeEnd> m_ending;
    // A window's prompt lets notifications through, and a port lost while it shows must not be
    // forgotten until the prompt returns, nor shown in a box over it.
    bool m_lostWhilePrompting = false;
    std::vector<std::uint8_t> m_image;   // imageSize bytes: the items, then zero padding to whole pages
    std::vector<std::uint16_t> m_words;  // the same bytes as register values, first byte in the low half
    std::uint32_t m_imageSize = 0;
    std::uint32_t m_sentOffset = 0;
    std::uint32_t m_flashStart = 0;
    std::uint32_t m_resendCount = 0;
    std::uint32_t m_noAnswerCount = 0;  // unanswered requests in the current state
    std::uint32_t m_answersWithoutPage = 0;
    FlashCommand m_pendingCommand = FlashCommand::None;
    std::uint8_t m_writesAhead = 0;
};

// Answers a download may take between one page's start and the next's (or the erase's and the first
// page's) before it is given up: a page takes some 20 to 60 of them, and an erase a few hundred at
// most even on a slow flash; at the line's pace of about 100 status reads a second this is some 15 s.
inline constexpr std::uint32_t kAnswersWithoutPage = 1500;

// `size` rounded up to whole pages of `page` bytes.
std::uint32_t wholePages(std::uint32_t size, std::uint32_t page);

// The information line's progress text and the bar's position; each loader's download shows its own.
struct ProgressDisplay {
    std::string text;
    int percent;
};
ProgressDisplay progressDisplay(plc::Loader loader, std::uint32_t sentOffset, std::uint32_t imageSize);

}  // namespace download
