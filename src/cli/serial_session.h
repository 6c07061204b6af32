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
#include "download/plc_link.h"

namespace cli {

inline constexpr int kExitUnsupported = 3;  // instructions without a translation
inline constexpr int kExitLink = 4;         // the port, the cable or the PLC failed
inline constexpr int kExitInterrupted = 130;

struct SerialOptions {
    std::string port;
    bool simulate = false;
    std::vector<std::string> simulatorArguments;
    std::string tracePath;
    std::string framing = "8E1";
    bool assumeYes = false;
    int model = -2;  // -2: not given
    std::string settingsPath;
};

// Takes the serial options out of `args` and leaves the others in `rest`. False on a malformed option,
// with the reason in `error`.
bool parseSerialOptions(std::span<const std::string_view> args, SerialOptions& options,
                        std::vector<std::string_view>& rest, std::string& error);

extern const char* const kSerialOptionsHelp;

// Opens what the options name (starting the simulator if asked), lets `start` begin an exchange on the
// link, and runs the event loop until it ends or Ctrl-C stops it. Returns the exit status.
int runExchange(const SerialOptions& options, TerminalView& view,
                const std::function<void(download::PlcLink& link, const std::string& port)>& start);

}  // namespace cli
