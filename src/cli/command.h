// A subcommand of plcburn: its name, its usage line, and the function that runs it.
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "cli/option_table.h"

namespace cli {

// Exit statuses shared by every subcommand. The table drives --help, so what a script can rely on is
// written once.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitUnsupported = 3;
inline constexpr int kExitLink = 4;
inline constexpr int kExitOutput = 5;
inline constexpr int kExitInternal = 70;
inline constexpr int kExitInterrupted = 130;

struct ExitStatus {
    int code;
    std::string_view meaning;
};

// clang-format off
inline constexpr std::array<ExitStatus, 8> kExitStatuses = {{
    {kExitOk,          "success"},
    {kExitRefused,     "refused: the file, the PLC set-up or the model"},
    {kExitUsage,       "usage error"},
    {kExitUnsupported, "instructions without a translation"},
    {kExitLink,        "the port, the cable or the PLC failed"},
    {kExitOutput,      "an output could not be written (also a line of the burn log)"},
    {kExitInternal,    "internal error: an exchange ended without an outcome"},
    {kExitInterrupted, "stopped (Ctrl-C, or the power-cycle prompt unanswered)"},
}};
// clang-format on

struct CommandIo {
    std::FILE* out;
    std::FILE* err;
};

struct Command {
    std::string_view name;
    std::string_view usage;    // arguments after the name
    std::string_view summary;  // one line for --help
    int (*run)(std::span<const std::string_view> args, const CommandIo& io);
    std::span<const OptionInfo> options = {};  // what its --help lists
    ValueKind operands = ValueKind::Flag;      // what its words other than options are; Flag: it takes none
    std::string_view notes = {};               // a paragraph for its --help after the options; empty for none
};

std::span<const Command> allCommands();

// Help fits 80 columns: the words of `text` after `lead` on the first line, the later lines indented by
// `indent`, each line ending in a line break. Columns count bytes, exact for the help's ASCII texts.
std::string wrapText(std::string_view text, std::string_view lead, std::size_t indent);

// Prints `error` (when there is one) and "usage: plcburn <name> <usage>" to err and returns kExitUsage.
int usageError(const Command& command, const CommandIo& io, std::string_view error = {});

}  // namespace cli
