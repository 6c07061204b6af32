// What the serial sequences show: the window implements it with its controls, the CLI with terminal output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/message.h"
#include "host/serial_port.h"

namespace download {

// How an exchange ended, for front ends that need more than the texts (the CLI's exit status).
enum class LinkOutcome : std::uint8_t {
    Downloaded,
    DownloadFailed,  // the PLC could not program a page
    // A command that changes the flash went unanswered, and the loader then showed that it was no
    // longer holding the page: it took the command, or it restarted. Nobody can tell which.
    PossibleRestart,
    // The loader kept answering, but no page went into the flash for longer than any page can take
    // (a command it never took, a line that garbles every block): the download was given up.
    NoProgress,
    NotInLoader,  // the PLC answered, but not as its loader
    RunSent,
    RunNoAnswer,
    Stopped,
    LinkLost,
    PortFailed,  // the port would not open: nothing was sent
};

// How an exchange ended, with what a front end needs to say why: the port it opened (or would have
// opened) and, when that port would not open, why, as the host found it. The link words none of it; the
// session turns it into the user's English (session/port_failure.h).
struct ExchangeEnd {
    LinkOutcome outcome = LinkOutcome::Stopped;
    std::string port;
    std::optional<host::PortOpenError> openError;  // PortFailed only
};

class LinkView : public common::MessageSink {
public:
    virtual ~LinkView() = default;

    virtual void setInfoLine(std::string_view text) = 0;  // the information line
    // A progress text for the information line; front ends with a bar of their own may show that instead.
    virtual void setProgressInfo(std::string_view text) { setInfoLine(text); }
    virtual void showProgress(int percent) = 0;  // shows the progress bar at 0..100
    virtual void hideProgress() = 0;
    virtual void setCommandButtonsEnabled(bool enabled) = 0;  // write and run
    // An OK-only message box with the window's caption, owned by the window: every box goes through
    // the one message sink, whichever room raises it.
    void showMessage(std::string_view text) { show({{}, text, common::MessageOwner::Application}); }
    // The box that ends an exchange (which endings show one is the link's rule), with the ending it
    // belongs to, so that a front end may say why beneath the system's text.
    virtual void showEnding(std::string_view text, const ExchangeEnd& /*ending*/) { showMessage(text); }
    // The power-cycle prompt; false when the user would rather not go on (the CLI's Ctrl-C or end of input).
    virtual bool confirmPowerCycle(std::string_view text) = 0;
    // The PLC answers while the loader is awaited, but runs its program instead. True keeps waiting for
    // the loader (a front end without a prompt tells the user to switch the PLC off and on now); false
    // ends the download with the power-cycle instruction, as after the prompt.
    virtual bool keepWaitingForLoader() { return false; }

    // The write command puts the program's listing into the window's log box.
    virtual void showListing(std::string_view /*listing*/) {}

    // Figures behind the progress text, for front ends that show bytes and a time estimate.
    virtual void downloadProgress(std::uint32_t /*sentBytes*/, std::uint32_t /*totalBytes*/,
                                  std::uint32_t /*resends*/) {}
    // Once per exchange, after everything it shows; PlcLink::ending() keeps it until the next begins.
    virtual void exchangeEnded(const ExchangeEnd& /*ending*/) {}
    // The sequence's decisions (a state entered, a block sent again, a page programmed), for a trace.
    virtual void linkDecision(std::string_view /*what*/) {}
};

}  // namespace download
