// The serial sequences' window, drawn on a terminal: the information line and message boxes become
// lines on stderr, the progress bar a redrawn bar with bytes and an estimate when stderr is a terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <optional>

#include "common/message.h"
#include "session/session_view.h"

namespace cli {

class TerminalView : public session::SessionView, public common::MessageSink {
public:
    TerminalView(std::FILE* stream, bool assumeYes);

    void setInfoLine(std::string_view text) override;
    void setProgressInfo(std::string_view text) override;
    void showProgress(int) override {}
    void hideProgress() override;
    void setCommandButtonsEnabled(bool) override {}
    void showMessage(std::string_view text) override;
    bool confirmPowerCycle(std::string_view text) override;
    void downloadProgress(std::uint32_t sent, std::uint32_t total, std::uint32_t resends) override;
    void exchangeEnded(download::LinkOutcome outcome) override;

    std::function<void()> onEnded;

    // What the download reached, for the lines that explain how it ended.
    std::uint32_t sentBytes() const { return m_sent; }
    std::uint32_t totalBytes() const { return m_total; }
    std::uint32_t resends() const { return m_resends; }
    double secondsSinceFirstBlock() const;

    void show(const common::Message& message) override { showMessage(message.text); }

    bool ended() const { return m_outcome.has_value(); }
    // Empty while no exchange has ended.
    std::optional<download::LinkOutcome> outcome() const { return m_outcome; }

private:
    void printLine(std::string_view text);
    void clearBar();
    void drawBar(std::chrono::steady_clock::time_point now);

    std::FILE* m_stream;
    bool m_terminal;
    bool m_assumeYes;
    bool m_barShown = false;
    int m_lastPercent = -1;
    std::string m_lastLine;     // the information line's text
    std::string m_lastPrinted;  // the last line written
    std::chrono::steady_clock::time_point m_started;
    bool m_startedSet = false;
    std::uint32_t m_startedAt = 0;  // bytes confirmed when the first progress came
    std::optional<download::LinkOutcome> m_outcome;
    std::uint32_t m_sent = 0;
    std::uint32_t m_total = 0;
    std::uint32_t m_resends = 0;
};

}  // namespace cli
