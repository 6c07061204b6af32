// What plcburn's serial commands share: their options, the simulated PLC, the Qt event loop that
// drives the exchange, and the exit status of its outcome.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/terminal_view.h"
#include "session/session.h"
#include "session/settings_store.h"

namespace cli {

inline constexpr int kModelNotGiven = -2;

struct SerialOptions {
    std::string port;
    bool simulate = false;
    std::vector<std::string> simulatorArguments;
    std::string tracePath;
    std::string framing = "8E1";
    bool assumeYes = false;
    int model = kModelNotGiven;
    std::string settingsPath;
    std::vector<std::string> inputs;  // files the command reads, which no output may replace
};

// Takes the serial options out of `args` and leaves the others in `rest`. False on a malformed option,
// with the reason in `error`.
bool parseSerialOptions(std::span<const std::string_view> args, SerialOptions& options,
                        std::vector<std::string_view>& rest, std::string& error);

extern const char* const kSerialOptionsHelp;

// What a command's start does: the exchange runs (wait for its outcome), or the command already ended
// with this exit status.
inline constexpr int kExchangeRunning = -1;

// Sets up a session on the serial link (its selections from `store`, the model from --model, the
// simulator if asked), lets `start` begin an exchange, and runs the event loop until it ends or Ctrl-C
// stops it. Returns the exit status.
int runExchange(const SerialOptions& options, session::SettingsStore& store, TerminalView& view,
                const std::function<int(session::Session& session)>& start);

}  // namespace cli
