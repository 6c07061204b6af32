#include "cli/terminal_view.h"

#include "cli/serial_device.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace cli {

namespace {

constexpr int kBarWidth = 30;

}  // namespace

TerminalView::TerminalView(std::FILE* stream, bool assumeYes)
    : m_stream(stream), m_terminal(isatty(fileno(stream)) != 0), m_assumeYes(assumeYes) {}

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
    m_sent = sent;
    m_total = total;
    m_resends = resends;
    const auto now = std::chrono::steady_clock::now();
    if (!m_startedSet) {
        m_started = now;
        m_startedSet = true;
    }
    const int percent = static_cast<int>(std::uint64_t{sent} * 100 / total);
    if (!m_terminal) {
        if (percent != m_lastPercent) printLine(m_lastLine);
        m_lastPercent = percent;
        return;
    }
    m_lastPercent = percent;
    const double elapsed = std::chrono::duration<double>(now - m_started).count();
    const double eta = sent > 0 ? elapsed * (total - sent) / sent : 0.0;
    std::string bar(static_cast<std::size_t>(percent * kBarWidth / 100), '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(m_stream, "\r\x1b[K[%s] %3d%% %u/%u B", bar.c_str(), percent, sent, total);
    if (sent > 0) std::fprintf(m_stream, " ETA %.0fs", eta);
    if (resends > 0) std::fprintf(m_stream, " (%u resent)", resends);
    std::fflush(m_stream);
    m_barShown = true;
}

void TerminalView::hideProgress() { clearBar(); }

void TerminalView::showMessage(std::string_view text) { printLine(text); }

bool TerminalView::confirmPowerCycle(std::string_view text) {
    printLine(text);
    if (m_assumeYes) return true;
    // The terminal itself, so the answer comes from the user even when stdin carries something else.
    const int terminal = openTerminal();
    if (terminal < 0) return false;
    const char question[] = "Switch the PLC off, press Enter, then switch it on. ";
    [[maybe_unused]] const ssize_t written = write(terminal, question, sizeof question - 1);
    // A Ctrl-C interrupts the read and answers no.
    char c = 0;
    bool answered = false;
    for (;;) {
        const ssize_t got = read(terminal, &c, 1);
        if (got == 1 && c == '\n') answered = true;
        if (got == 1 && !answered) continue;
        break;  // answered, end of input or interrupted
    }
    close(terminal);
    return answered;
}

}  // namespace cli
