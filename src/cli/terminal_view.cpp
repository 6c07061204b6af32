#include "cli/terminal_view.h"

#include <algorithm>
#include <string>

#include "cli/explanations.h"
#include "cli/print.h"
#include "host/terminal.h"

namespace cli {

namespace {

// A row leaves the terminal's last columns free: the terminal echoes ^C where the cursor stands, and an
// echo that wrapped onto the next line would leave its ^ behind when the rows are redrawn.
constexpr int kEchoRoom = 3;

// Without rows, a waiting line every this many seconds says the wait goes on.
constexpr int kWaitLineInterval = 5;

}  // namespace

ProgressBoard::ProgressBoard(std::FILE* stream, int rows)
    : m_stream(stream),
      m_redrawable(host::isRedrawableTerminal(stream)),
      m_prefixed(rows > 1),
      m_rows(static_cast<std::size_t>(rows)) {}

int ProgressBoard::columns() const { return host::terminalColumns(m_stream); }

void ProgressBoard::erase() {
    if (m_drawn == 0) return;
    host::eraseLines(m_stream, m_drawn);
    m_drawn = 0;
}

// Every row is shorter than the terminal, so none wraps and the cursor arithmetic stays exact.
void ProgressBoard::draw() {
    std::string text;
    for (const auto& row : m_rows) {
        if (row.empty()) continue;
        if (m_drawn > 0) text += '\n';
        text += row;
        ++m_drawn;
    }
    print(m_stream, text);
    std::fflush(m_stream);
}

void ProgressBoard::printLine(std::string_view prefix, std::string_view text) {
    erase();
    if (m_prefixed && !prefix.empty())
        printFormatted(m_stream, "%.*s: ", static_cast<int>(prefix.size()), prefix.data());
    printFormatted(m_stream, "%.*s\n", static_cast<int>(text.size()), text.data());
    draw();
}

void ProgressBoard::printOn(std::FILE* stream, std::string_view text) {
    erase();
    std::fflush(m_stream);
    print(stream, text);
    std::fflush(stream);
    draw();
}

void ProgressBoard::finish() {
    if (m_drawn > 0) print(m_stream, "\n");
    m_drawn = 0;
    for (auto& row : m_rows) row.clear();
    std::fflush(m_stream);
}

void ProgressBoard::setRow(int row, std::string line) {
    if (!m_redrawable) return;
    erase();
    m_rows[static_cast<std::size_t>(row)] = std::move(line);
    draw();
}

TerminalView::TerminalView(ProgressBoard& board, int row, std::string port, bool assumeYes, Verbosity verbosity)
    : m_board(board),
      m_row(row),
      m_port(std::move(port)),
      m_terminal(board.redrawable() && verbosity != Verbosity::Quiet),
      m_assumeYes(assumeYes),
      m_verbosity(verbosity) {}

// The window shows a failure both in a box and on its information line; a terminal needs it once.
void TerminalView::printLine(std::string_view text) {
    if (text == m_lastPrinted) return;
    m_lastPrinted = text;
    m_board.printLine(m_port, text);
}

void TerminalView::clearBar() { m_board.setRow(m_row, {}); }

void TerminalView::setInfoLine(std::string_view text) {
    m_lastLine = text;
    if (m_verbosity != Verbosity::Quiet) printLine(text);
}

void TerminalView::linkDecision(std::string_view what) {
    if (onDecision) onDecision(what);
    // Not through printLine: a decision between two equal texts must not make the second one print.
    if (m_verbosity == Verbosity::Verbose) m_board.printLine(m_port, "plcburn: " + std::string(what));
}

void TerminalView::setProgressInfo(std::string_view text) {
    // A terminal shows the bar instead; a log gets the text once per whole percent (downloadProgress).
    if (!m_terminal) m_lastLine = text;
}

void TerminalView::downloadProgress(std::uint32_t sent, std::uint32_t total, std::uint32_t resends) {
    if (total == 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (!m_startedSet) {
        m_started = now;
        m_startedAt = sent;
        m_startedSet = true;
    }
    m_sent = sent;
    m_total = total;
    m_resends = resends;
    const int percent = static_cast<int>(std::uint64_t{sent} * 100 / total);
    if (m_verbosity == Verbosity::Quiet) return;
    if (!m_terminal) {
        if (percent != m_lastPercent) printLine(m_lastLine);
        m_lastPercent = percent;
        return;
    }
    m_lastPercent = percent;
    drawBar(now);
}

// One line that never reaches the terminal's last column, so a redraw never leaves a wrapped row behind.
void TerminalView::drawBar(std::chrono::steady_clock::time_point now) {
    const int percent = static_cast<int>(std::uint64_t{m_sent} * 100 / m_total);
    std::string figures =
        " " + std::to_string(percent) + "% " + std::to_string(m_sent) + "/" + std::to_string(m_total) + " B";
    // The rate since the first block: the wait for the loader and the erase do not count.
    const double elapsed = std::chrono::duration<double>(now - m_started).count();
    if (m_sent > m_startedAt && m_sent < m_total && elapsed > 0) {
        const double rate = (m_sent - m_startedAt) / elapsed;
        figures += " ETA " + std::to_string(static_cast<int>((m_total - m_sent) / rate + 0.5)) + "s";
    }
    if (m_resends > 0) figures += " (" + std::to_string(m_resends) + " resent)";
    const std::string prefix = m_board.redrawable() && !m_port.empty() ? m_port + " " : std::string();
    const int columns = m_board.columns();
    const int room = columns - kEchoRoom - static_cast<int>(prefix.size() + figures.size()) - 2;
    std::string line;
    if (room >= 10) {
        const int width = std::min(room, 40);
        std::string bar(static_cast<std::size_t>(percent * width / 100), '#');
        bar.resize(static_cast<std::size_t>(width), '.');
        line = "[" + bar + "]";
    }
    line = prefix + line + figures;
    line.resize(std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(columns - kEchoRoom, 1))));
    m_board.setRow(m_row, std::move(line));
}

void TerminalView::showWaitLine(int seconds, std::string line) {
    if (m_terminal) {
        line.resize(
            std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(m_board.columns() - kEchoRoom, 1))));
        m_board.setRow(m_row, std::move(line));
        return;
    }
    // A log or a pipe: a station script's log shows the wait goes on instead of falling silent.
    if (m_board.redrawable() || m_verbosity == Verbosity::Quiet) return;
    if (seconds < m_lastWaitPrinted + kWaitLineInterval) return;
    m_lastWaitPrinted = seconds - seconds % kWaitLineInterval;
    m_board.printLine(m_port, line);
}

void TerminalView::showWaiting(int seconds, int limit, std::uint32_t unanswered, std::uint32_t refused, int hintAfter) {
    if (seconds == 0) m_lastWaitPrinted = 0;
    std::string line = "waiting for the PLC's loader on " + m_port + ": " + std::to_string(seconds) + " s";
    if (limit > 0) line += " of " + std::to_string(limit);
    line += ", " + std::to_string(unanswered) + " unanswered";
    if (refused > 0) line += ", " + std::to_string(refused) + " refused";
    if (seconds >= hintAfter) line += "; " + std::string(kLikelyCauses);
    showWaitLine(seconds, std::move(line));
}

void TerminalView::showSilence(int seconds, int limit, std::uint32_t unanswered) {
    if (seconds == 0) m_lastWaitPrinted = 0;
    if (seconds < kWaitLineInterval) return;
    showWaitLine(seconds, "no answer from the PLC on " + m_port + " for " + std::to_string(seconds) + " s of " +
                              std::to_string(limit) + ", " + std::to_string(unanswered) + " unanswered");
}

void TerminalView::beginCommand() {
    m_lastPercent = -1;
    m_lastPrinted.clear();
    m_startedSet = false;
    m_startedAt = m_sent = m_total = m_resends = 0;
    m_lastWaitPrinted = 0;
    m_toldToPowerCycle = false;
}

void TerminalView::showStanding(std::string line) {
    if (line == m_standing) return;
    m_standing = line;
    if (m_terminal) {
        line.resize(
            std::min<std::size_t>(line.size(), static_cast<std::size_t>(std::max(m_board.columns() - kEchoRoom, 1))));
        m_board.setRow(m_row, std::move(line));
        return;
    }
    if (!m_board.redrawable() && m_verbosity != Verbosity::Quiet && !line.empty()) m_board.printLine(m_port, line);
}

bool TerminalView::keepWaitingForLoader() {
    if (!waitForPowerCycle) return false;
    if (!m_toldToPowerCycle) {
        m_toldToPowerCycle = true;
        printLine("plcburn: the PLC on " + m_port +
                  " runs its program instead of its loader: switch the PLC off "
                  "and on now");
    }
    return true;
}

// The reason is not printed through printLine: the information line that repeats the box's text is still
// the same as the last line printed, and is not printed again.
void TerminalView::showEnding(std::string_view text, const download::ExchangeEnd& ending) {
    printLine(text);
    if (ending.outcome == download::LinkOutcome::PortFailed && ending.openError)
        m_board.printLine(m_port, explainPortFailure(ending.port, *ending.openError));
}

void TerminalView::exchangeEnded(const download::ExchangeEnd& ending) {
    // The last block's confirmation is not a progress step of its own: show the bar full before it goes.
    if (ending.outcome == download::LinkOutcome::Downloaded && m_terminal && m_total > 0) {
        m_sent = m_total;
        drawBar(std::chrono::steady_clock::now());
    }
    if (onEnded) onEnded();
}

void TerminalView::hideProgress() { clearBar(); }

bool TerminalView::confirmPowerCycle(std::string_view text) {
    if (promptReplaced) return true;
    if (!m_assumeYes || m_verbosity != Verbosity::Quiet) printLine(text);
    // Asked on the terminal itself, so the answer comes from the user even when stdin carries something else.
    const bool confirmed = m_assumeYes || host::askOnTerminal("Switch the PLC off, press Enter, then switch it on. ");
    if (confirmed && onPowerCycle) onPowerCycle();
    return confirmed;
}

}  // namespace cli
