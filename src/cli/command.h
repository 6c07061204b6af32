// A subcommand of plcburn: its name, its usage line, and the function that runs it.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace cli {

// Exit codes shared by every subcommand; later commands add their own above these.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the file or the PLC said no
inline constexpr int kExitUsage = 2;

struct CommandIo {
    std::FILE* out;
    std::FILE* err;
};

struct Command {
    std::string_view name;
    std::string_view usage;    // arguments after the name
    std::string_view summary;  // one line for --help
    int (*run)(std::span<const std::string_view> args, const CommandIo& io);
};

std::span<const Command> allCommands();

// Prints "usage: plcburn <name> <usage>" to err and returns kExitUsage.
int usageError(const Command& command, const CommandIo& io);

}  // namespace cli
