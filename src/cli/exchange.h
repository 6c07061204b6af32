// One PLC on one port while write or run talks to it: its own link, session and row of progress; the
// command running now, counted from its own first request; the waiting clock's step; and each command's
// outcome with the figures the link reached.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/explanations.h"
#include "cli/option_table.h"
#include "cli/terminal_view.h"
#include "download/owner_thread.h"
#include "download/rtu_master.h"
#include "session/session.h"
#include "session/settings_store.h"

namespace cli {

// What a command's start does: the exchange runs (wait for its outcome), or the command already ended
// with this exit status.
inline constexpr int kExchangeRunning = -1;

// What ended a wait before the PLC did.
enum class GaveUp { No, Timeout, Silence };

// How a command ended on one PLC: its exit status, the word --json and the log give it, and the link's
// outcome when the link ended it.
struct CommandEnding {
    int status = kExchangeRunning;
    std::string outcome;
    std::optional<download::LinkOutcome> linkOutcome;
};

// One command's outcome on one PLC: the write, or the run (also the run that follows write --run).
struct CommandResult {
    std::string command;
    int status = kExchangeRunning;
    std::string outcome;
    std::optional<download::LinkOutcome> linkOutcome;
    ExchangeFigures figures;
    GaveUp gaveUp = GaveUp::No;
    std::uint32_t unanswered = 0;  // in all
    std::uint32_t refused = 0;
    std::uint32_t silentRequests = 0;  // since the last answer
};

// How long the waiting clock lets a PLC keep silent, in seconds.
struct WaitLimits {
    int loader = 0;   // waiting for the loader (--timeout); 0: without limit
    int silence = 0;  // a running download that nothing answers
};

class Exchange {
public:
    using Clock = std::chrono::steady_clock;

    // The link's notifications run on `owner`, which must outlive the exchange.
    Exchange(download::OwnerThread& owner, ProgressBoard& board, int row, std::string port, bool assumeYes,
             Verbosity verbosity, session::SettingsStore& store);
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    const std::string& port() const { return m_port; }
    session::Session& session() { return m_session; }
    const session::Session& session() const { return m_session; }
    download::RtuMaster& modbus() { return m_modbus; }
    TerminalView& view() { return m_view; }

    // A command begins: its figures, and its bar on the terminal, count from here.
    void begin(std::string command);
    // The outcomes so far are reported: the next command's are the only ones (automatic mode, per PLC).
    void forgetResults() { m_results.clear(); }
    // A frame on the line: the command's first request, the requests unanswered or refused, the last answer.
    void noteFrame(const download::TraceFrame& frame);
    // The waiting clock's step: while the loader keeps silent, how long and, at the limit, the stop; once
    // the download runs, the stop when the PLC has gone silent.
    void tick(Clock::time_point now, const WaitLimits& limits);

    // How the link ended the running command. A port that would not open was said right under the
    // system's text, with why (TerminalView::showEnding).
    CommandEnding linkEnding();
    // The running command's outcome, with the figures it reached by now.
    const CommandResult& conclude(CommandEnding ending);

    // Whether the running command still waits for the PLC's loader (write or run).
    bool waitingForLoader() const;

    // The exit status of the last command; kExchangeRunning before any ended.
    int status() const { return m_results.empty() ? kExchangeRunning : m_results.back().status; }
    const std::vector<CommandResult>& results() const { return m_results; }
    const CommandResult* resultOf(std::string_view command) const;

    bool runAfterWrite = false;
    bool finished = false;  // every command it was given has its outcome
    std::string adapterSerial;

private:
    std::string m_port;
    download::RtuMaster m_modbus;
    TerminalView m_view;
    session::Session m_session;
    std::vector<CommandResult> m_results;

    // The command running now.
    std::string m_command;
    GaveUp m_gaveUp = GaveUp::No;
    std::uint32_t m_unanswered = 0;  // requests that went unanswered (silent or damaged)
    std::uint32_t m_refused = 0;     // requests refused with an exception
    std::uint32_t m_silentRequests = 0;
    std::optional<Clock::time_point> m_firstRequest;
    Clock::time_point m_waitingSince = Clock::now();
    Clock::time_point m_lastAnswer = Clock::now();
};

}  // namespace cli
