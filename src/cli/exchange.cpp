/*
 * Follows one PLC's command from begin() to conclude(). begin() resets the counters and both
 * clocks. noteFrame() counts each traced request and answer. tick() reads the link's state and
 * asks the session to stop once the loader or a running burn stays silent past its limit.
 * linkEnding() and conclude() then turn the link's outcome, the counters and the link's figures
 * into a CommandResult appended to the results. The give-up reason set by tick() is read again by
 * linkEnding() and stored in the result, so a stop it caused is reported as a timeout.
 */
#include "cli/exchange.h"

#include "cli/command.h"
#include "host/interrupts.h"

namespace cli {

namespace {

// The link's outcome as the process exit status. Both successes give kExitOk, and every failure of
// the line or the PLC gives kExitLink.
int exitStatusOf(download::LinkOutcome outcome) {
    switch (outcome) {
        case download::LinkOutcome::Downloaded:
        case download::LinkOutcome::RunSent: return kExitOk;
        // Stopped by a signal: the shell's own status for it (Ctrl-C 130, SIGTERM 143, SIGHUP 129).
        case download::LinkOutcome::Stopped:
            return host::interruptSignal() != 0 ? 128 + host::interruptSignal() : kExitInterrupted;
        case download::LinkOutcome::DownloadFailed:
        case download::LinkOutcome::PossibleRestart:
        case download::LinkOutcome::NoProgress:
        case download::LinkOutcome::NotInLoader:
        case download::LinkOutcome::RunNoAnswer:
        case download::LinkOutcome::LinkLost:
        case download::LinkOutcome::PortFailed: return kExitLink;
    }
    // Reached only for a value outside the listed enumerators.
    return kExitInternal;
}

double secondsBetween(Exchange::Clock::time_point from, Exchange::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The four states in which write or run waits for the PLC's 4k or 1k loader to answer.
bool loaderAwaited(download::LinkState state) {
    using download::LinkState;
    return state == LinkState::Wait4kLoader || state == LinkState::Wait1kLoader ||
           state == LinkState::RunWait4kLoader || state == LinkState::RunWait1kLoader;
}

}  // namespace

// Members are built in their declared order (m_port, m_modbus, m_view, m_session). The view
// therefore reads m_port after `port` has been moved into it, and the session receives the
// finished RtuMaster and view.
Exchange::Exchange(download::OwnerThread& owner, ProgressBoard& board, int row, std::string port, bool assumeYes,
                   Verbosity verbosity, session::SettingsStore& store)
    : m_port(std::move(port)),
      m_modbus(owner),
      m_view(board, row, m_port, assumeYes, verbosity),
      m_session(m_modbus, m_view, m_view, store) {}

void Exchange::begin(std::string command) {
    m_command = std::move(command);
    m_view.beginCommand();
    m_gaveUp = GaveUp::No;
    m_unanswered = m_refused = m_silentRequests = 0;
    // Cleared so that conclude() measures this command's seconds from its own first request, not
    // the previous command's.
    m_firstRequest.reset();
    // Both clocks start here, so the first tick measures waiting and silence from the command's
    // start.
    m_waitingSince = m_lastAnswer = Clock::now();
}

void Exchange::noteFrame(const download::TraceFrame& frame) {
    const auto now = Clock::now();
    if (frame.isRequest) {
        if (!m_firstRequest) m_firstRequest = now;
        return;
    }
    // An exception answer counts as refused, but it is still an answer: it resets the silence
    // below. For example, silent, silent, damaged leaves m_unanswered 3 and m_silentRequests 0.
    if (frame.kind == download::AnswerKind::Exception) ++m_refused;
    if (frame.kind == download::AnswerKind::Silent || frame.kind == download::AnswerKind::Damaged) ++m_unanswered;
    if (frame.kind == download::AnswerKind::Silent) {
        ++m_silentRequests;
    } else {
        m_lastAnswer = now;
        m_silentRequests = 0;
    }
}

void Exchange::tick(Clock::time_point now, const WaitLimits& limits) {
    // Once the exchange is finished or has already given up, the clock does nothing, so
    // OnStopOperation is asked for at most once per command.
    if (finished || m_gaveUp != GaveUp::No) return;
    const download::LinkState state = m_session.link().state();
    if (loaderAwaited(state)) {
        // The loader wait is not silence: keeping m_lastAnswer current means the silence count
        // starts fresh when burning begins.
        m_lastAnswer = now;
        const int seconds = static_cast<int>(secondsBetween(m_waitingSince, now));
        m_view.showWaiting(seconds, limits.loader, m_unanswered, m_refused, kWaitHintAfterSeconds);
        // Truncated seconds against the limit, with 0 meaning no limit. With loader 30 and 30.4 s
        // waited, seconds is 30 and the wait gives up.
        if (limits.loader > 0 && seconds >= limits.loader) {
            m_gaveUp = GaveUp::Timeout;
            m_session.OnStopOperation();
        }
    } else if (download::burningPages(state)) {  // silence then means the PLC went away
        // Keeps the loader-wait clock current, so any later loader wait is counted from its own
        // start.
        m_waitingSince = now;
        const int silent = static_cast<int>(secondsBetween(m_lastAnswer, now));
        m_view.showSilence(silent, limits.silence, m_silentRequests);
        if (silent >= limits.silence) {
            m_gaveUp = GaveUp::Silence;
            m_session.OnStopOperation();
        }
    } else {
        // In any other state neither clock runs.
        m_waitingSince = m_lastAnswer = now;
    }
}

bool Exchange::waitingForLoader() const { return loaderAwaited(m_session.link().state()); }

CommandEnding Exchange::linkEnding() {
    // The link must already have an outcome here. A give-up by the waiting clock wins over the
    // outcome word, but the link's own outcome is still kept in the ending.
    const download::LinkOutcome outcome = *m_session.link().outcome();
    if (m_gaveUp != GaveUp::No) return {kExitLink, "timeout", outcome};
    return {exitStatusOf(outcome), std::string(outcomeName(outcome)), outcome};
}

// The returned reference points into m_results and is valid only until the next conclude() or
// forgetResults().
const CommandResult& Exchange::conclude(CommandEnding ending) {
    const auto now = Clock::now();
    ExchangeFigures figures;
    figures.port = m_port;
    CommandResult result{m_command,    ending.status, std::move(ending.outcome), ending.linkOutcome, figures, m_gaveUp,
                         m_unanswered, m_refused,     m_silentRequests};
    // The run sends no image: the bytes are the write's. They count from the bar's first step, where the
    // download proper began; before it nothing was burnt.
    const download::PlcLink& link = m_session.link();
    if (m_command != "run") {
        // The byte figures are filled only once the view recorded a first block. Before that they
        // keep their defaults, so a command stopped before its first block reports nothing as
        // burnt.
        if (const auto firstBlock = m_view.firstBlockAt()) {
            result.figures.sentBytes = link.sentOffset();
            result.figures.totalBytes = link.imageSize();
            result.figures.resends = link.resendCount();
            result.figures.burnSeconds = secondsBetween(*firstBlock, now);
        }
    }
    if (m_firstRequest) result.figures.seconds = secondsBetween(*m_firstRequest, now);
    if (const auto delay = m_modbus.medianAnswerDelay())
        result.figures.answerDelayMs = std::chrono::duration<double, std::milli>(*delay).count();
    m_results.push_back(std::move(result));
    return m_results.back();
}

// Returns the first result with that command name, or null when none has concluded.
const CommandResult* Exchange::resultOf(std::string_view command) const {
    for (const auto& result : m_results)
        if (result.command == command) return &result;
    return nullptr;
}

}  // namespace cli
