#include "cli/terminal_view.h"

#include <algorithm>
#include <string>

#include "cli/terminal.h"

namespace cli {

TerminalView::TerminalView(std::FILE* stream, bool assumeYes)
    : m_stream(stream), m_terminal(isRedrawableTerminal(stream)), m_assumeYes(assumeYes) {}

// The window shows a failure both in a box and on its information line; a terminal needs it once.
void TerminalView::printLine(std::string_view text) {
    if (text == m_lastPrinted) return;
    m_lastPrinted = text;
    clearBar();
    std::fprintf(m_stream, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(m_stream);
}

void TerminalView::clearBar() {
    if (!m_barShown) return;
    std::fputs("\r\x1b[K", m_stream);
    m_barShown = false;
}

void TerminalView::setInfoLine(std::string_view text) {
    m_lastLine = text;
    printLine(text);
}

void TerminalView::setProgressInfo(std::string_view text) {
    // A terminal shows the bar instead; a log gets the text once per whole percent (downloadProgress).
    if (!m_terminal) m_lastLine = text;
}

double TerminalView::secondsSinceFirstBlock() const {
    if (!m_startedSet) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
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
    std::string figures = " " + std::to_string(percent) + "% " + std::to_string(m_sent) + "/" +
                          std::to_string(m_total) + " B";
    // The rate since the first block: the wait for the loader and the erase do not count.
    const double elapsed = std::chrono::duration<double>(now - m_started).count();
    if (m_sent > m_startedAt && m_sent < m_total && elapsed > 0) {
        const double rate = (m_sent - m_startedAt) / elapsed;
        figures += " ETA " + std::to_string(static_cast<int>((m_total - m_sent) / rate + 0.5)) + "s";
    }
    if (m_resends > 0) figures += " (" + std::to_string(m_resends) + " resent)";
    const int room = terminalColumns(m_stream) - 1 - static_cast<int>(figures.size()) - 2;
    std::string line;
    if (room >= 10) {
        const int width = std::min(room, 40);
        std::string bar(static_cast<std::size_t>(percent * width / 100), '#');
        bar.resize(static_cast<std::size_t>(width), '.');
        line = "[" + bar + "]";
    }
    line += figures;
    line.resize(std::min<std::size_t>(line.size(), static_cast<std::size_t>(terminalColumns(m_stream) - 1)));
    std::fprintf(m_stream, "\r\x1b[K%s", line.c_str());
    std::fflush(m_stream);
    m_barShown = true;
}

void TerminalView::exchangeEnded(download::LinkOutcome outcome) {
    // The last block's confirmation is not a progress step of its own: show the bar full before it goes.
    if (outcome == download::LinkOutcome::Downloaded && m_terminal && m_total > 0) {
        m_sent = m_total;
        drawBar(std::chrono::steady_clock::now());
        std::fputc('\n', m_stream);
        m_barShown = false;
    }
    m_outcome = outcome;
    if (onEnded) onEnded();
}

void TerminalView::hideProgress() { clearBar(); }

void TerminalView::showMessage(std::string_view text) { printLine(text); }

bool TerminalView::confirmPowerCycle(std::string_view text) {
    printLine(text);
    if (m_assumeYes) return true;
    // Asked on the terminal itself, so the answer comes from the user even when stdin carries something else.
    return askOnTerminal("Switch the PLC off, press Enter, then switch it on. ");
}

}  // namespace cli
