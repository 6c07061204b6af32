// The command line of plcsim: one table of options drives both the parser and the help text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/parity.h"
#include "plc_simulator.h"

namespace plcsim {

struct CommandLine {
    SimulatorConfig simulator;
    bool seedGiven = false;  // else main picks one and reports it, so a faulty run can be repeated
    std::string port;        // empty: serve a new pseudo-terminal
    std::string link;        // a symbolic link to create to the pseudo-terminal
    common::Parity parity = common::Parity::Even;  // of a real serial port
    bool help = false;
};

struct ParsedCommandLine {
    std::optional<CommandLine> commandLine;  // empty when `error` says what is wrong
    std::string error;
};

// `args` without the program name.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args);

std::string usageText();

}  // namespace plcsim
