// The serial sequences' window, drawn on a terminal: the information line and message boxes become
// lines on stderr, the progress bar a redrawn bar with bytes and an estimate when stderr is a terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "common/message.h"
#include "session/session_view.h"

namespace cli {

// The rows of progress at the bottom of the terminal, one per PLC, and the lines printed above them.
// On a stream that is not a redrawable terminal there are no rows, and with several PLCs each line
// carries its port.
class ProgressBoard {
public:
    ProgressBoard(std::FILE* stream, int rows);

    bool redrawable() const { return m_redrawable; }
    std::FILE* stream() const { return m_stream; }
    // A line above the rows; with several PLCs, `prefix` (the port) leads it unless it is empty.
    void printLine(std::string_view prefix, std::string_view text);
    // `text` on another stream (stdout), with the rows out of its way: a terminal that shows both
    // streams keeps them apart.
    void printOn(std::FILE* stream, std::string_view text);
    void setRow(int row, std::string line);  // empty: the row is gone
    // Leaves the rows on the screen as they stand and moves below them, for the lines that follow.
    void finish();
    int columns() const;

private:
    void erase();
    void draw();

    std::FILE* m_stream;
    bool m_redrawable;
    bool m_prefixed;
    std::vector<std::string> m_rows;
    int m_drawn = 0;  // rows on the screen now; the cursor stands at the end of the last
};

class TerminalView : public session::SessionView {
public:
    // One PLC's exchange, shown in `row` of `board`; `port` names it when the board shows several. Quiet,
    // it shows only the message boxes (the outcome) and a prompt that needs an answer; verbose, it adds
    // the sequence's decisions.
    TerminalView(ProgressBoard& board, int row, std::string port, bool assumeYes, Verbosity verbosity);

    void setInfoLine(std::string_view text) override;
    void setProgressInfo(std::string_view text) override;
    void showProgress(int) override {}
    void hideProgress() override;
    void setCommandButtonsEnabled(bool) override {}
    bool confirmPowerCycle(std::string_view text) override;
    void downloadProgress(std::uint32_t sent, std::uint32_t total, std::uint32_t resends) override;
    // The box's text, then why in the command line's words (a port that would not open).
    void showEnding(std::string_view text, const download::ExchangeEnd& ending) override;
    void exchangeEnded(const download::ExchangeEnd& ending) override;
    // How long the PLC's loader has kept silent, of `limit` seconds (0: no limit): a terminal's row, or a
    // line every few seconds on a stream that is no terminal; after `hintAfter` seconds the likely causes.
    void showWaiting(int seconds, int limit, std::uint32_t unanswered, std::uint32_t refused, int hintAfter);
    // The download runs, but nothing has answered for `seconds` of `limit`.
    void showSilence(int seconds, int limit, std::uint32_t unanswered);
    // With --yes nobody was asked to switch the PLC off and on: a PLC still running its program is told
    // about once, and the wait goes on.
    bool keepWaitingForLoader() override;
    bool waitForPowerCycle = false;
    // Automatic mode after its first PLC: the waiting line has asked for the next PLC to be connected and
    // switched on, so the power-cycle prompt is neither shown nor answered for the simulated PLC.
    bool promptReplaced = false;
    // A new command on this port: its bar, its figures and its notices start again.
    void beginCommand();
    // A line that stands while the port waits (automatic mode between PLCs): the row on a terminal,
    // elsewhere printed once; empty: none.
    void showStanding(std::string line);

    // The link ended its exchange; the link holds the outcome and the figures.
    std::function<void()> onEnded;
    void linkDecision(std::string_view what) override;
    std::function<void(std::string_view)> onDecision;  // the trace's
    // Called once the power-cycle prompt was answered: the simulated PLC is switched off and on then.
    std::function<void()> onPowerCycle;

    // When the first block's progress came: the burning proper starts there.
    std::optional<std::chrono::steady_clock::time_point> firstBlockAt() const {
        return m_startedSet ? std::optional(m_started) : std::nullopt;
    }

    void show(const common::Message& message) override { printLine(message.text); }

private:
    void printLine(std::string_view text);
    void clearBar();
    void drawBar(std::chrono::steady_clock::time_point now);
    // A waiting line: the row on a terminal, else printed when `seconds` reaches the next multiple of the
    // interval.
    void showWaitLine(int seconds, std::string line);

    ProgressBoard& m_board;
    int m_row;
    std::string m_port;
    bool m_terminal;
    bool m_assumeYes;
    Verbosity m_verbosity;
    int m_lastPercent = -1;
    std::string m_lastLine;     // the information line's text
    std::string m_lastPrinted;  // the last line written
    std::chrono::steady_clock::time_point m_started;
    bool m_startedSet = false;
    std::uint32_t m_startedAt = 0;  // bytes confirmed when the first progress came
    // The bar's figures, as the last progress gave them.
    std::uint32_t m_sent = 0;
    std::uint32_t m_total = 0;
    std::uint32_t m_resends = 0;
    int m_lastWaitPrinted = 0;  // the seconds of the last waiting line printed on a stream without rows
    bool m_toldToPowerCycle = false;
    std::string m_standing;  // the standing line shown now
};

}  // namespace cli
