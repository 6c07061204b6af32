// plcburn: lists, translates and burns ladder programs from the command line.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/bash_completion.h"
#include "cli/command.h"
#include "cli/print.h"
#include "cli/settings_option.h"
#include "host/console.h"
#include "host/output_file.h"
#include "host/settings_folder.h"

namespace {

// Wraps to 80 columns, with `first` spaces before the first line and `rest` spaces before each
// line after it.
void printWrapped(std::FILE* out, std::string_view text, std::size_t first, std::size_t rest) {
    cli::print(out, cli::wrapText(text, std::string(first, ' '), rest));
}

// Each command's usage starts at column 2 (its continuations at 8), with its summary at 6; after
// them come the settings rule and the exit statuses. main sends this to stdout when help is asked
// for, and to stderr when no command is given.
void printHelp(std::FILE* out) {
    cli::printFormatted(out, "plcburn " PLCBURN_VERSION
                             ": burns ladder programs into PLCs over serial Modbus RTU\n\n"
                             "usage: plcburn <command> [arguments]\n"
                             "       plcburn --help | --version | --bash-completion\n\n"
                             "commands:\n");
    for (const auto& command : cli::allCommands()) {
        const std::string usage = std::string(command.name) + " " + std::string(command.usage);
        printWrapped(out, usage, 2, 8);
        printWrapped(out, command.summary, 6, 6);
    }
    cli::print(out, "\n");
    printWrapped(out,
                 "settings: the PLC set-up comes from the window's settings file (a first start's defaults "
                 "while there is none), or from the file --settings INI names. " +
                     std::string(host::installedSettingsRule()) +
                     "; a build or an unpacked copy you own keeps it beside the program. Here that is:",
                 0, 0);
    // A path is one word: it may pass the 80 columns, but it is never broken.
    cli::printFormatted(out, "  %s\n", session::windowSettingsPath().c_str());
    cli::printFormatted(out, "\nexit status:\n");
    // Codes are right-aligned in three columns; meanings are printed by length, since a
    // string_view need not end in a NUL.
    for (const auto& status : cli::kExitStatuses)
        cli::printFormatted(out, "  %3d  %.*s\n", status.code, static_cast<int>(status.meaning.size()),
                            status.meaning.data());
}

// True for -h or --help anywhere before "--", so "write -p DEV --help" shows the help and burns
// nothing.
bool asksForHelp(std::span<const std::string_view> rest) {
    for (const auto arg : rest) {
        if (arg == "--") break;  // what follows is an operand, whatever it looks like
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

void printCommandHelp(const cli::Command& command) {
    cli::print(stdout, cli::wrapText(command.usage, "usage: plcburn " + std::string(command.name) + " ", 8));
    printWrapped(stdout, command.summary, 2, 2);
    // Help is answered here, before the command parses anything, so its row comes after the
    // command's own rows.
    constexpr cli::OptionInfo kHelp[] = {{"--help", "-h", "", "show this help"}};
    cli::print(stdout, cli::optionsHelp(command.options));
    cli::print(stdout, cli::optionsHelp(kHelp));
    if (!command.notes.empty()) cli::print(stdout, "\n" + cli::wrapText(command.notes, "", 0));
}

}  // namespace

int main(int argc, char** argv) {
    // UTF-8 inside: Windows gives argv in its ANSI code page, and its console shows its own code page.
    host::prepareConsole();
    const std::vector<std::string> arguments = host::utf8Arguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    const cli::CommandIo io{stdout, stderr};

    // With no command, the help goes to stderr and the status is a usage error.
    if (args.empty()) {
        printHelp(stderr);
        return cli::kExitUsage;
    }
    // These words count only in first place; after a command name, --help is that command's, and
    // the rest go to the command.
    if (args[0] == "--version" || args[0] == "-V") {
        cli::printFormatted(stdout, "plcburn %s\n", PLCBURN_VERSION);
        return cli::kExitOk;
    }
    if (args[0] == "--bash-completion") {
        cli::print(stdout, cli::bashCompletion(cli::allCommands()));
        return cli::kExitOk;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        printHelp(stdout);
        return cli::kExitOk;
    }
    for (const auto& command : cli::allCommands()) {
        if (command.name != args[0]) continue;
        const std::span<const std::string_view> rest(args.begin() + 1, args.end());
        if (asksForHelp(rest)) {
            printCommandHelp(command);
            return cli::kExitOk;
        }
        // The command's own status; the check on stdout below can still change it.
        const int status = command.run(rest, io);
        // A listing or an image on a full disk or into a closed pipe is no success.
        std::string error;
        // Output still buffered can fail only when stdout is finished. A success then becomes
        // kExitOutput, while a command's own failure status is kept.
        if (!host::finishStream(stdout, error)) {
            cli::printFormatted(stderr, "plcburn: %s\n", error.c_str());
            return status == cli::kExitOk ? cli::kExitOutput : status;
        }
        return status;
    }
    // A slip of the fingers (wirte, lsit) gets the command it most likely meant.
    std::string_view likely;
    // Starting at 3 admits only names within two edits, and only a smaller distance replaces a
    // find, so on a tie the earlier command wins: "wirte" is two substitutions from "write".
    std::size_t likelyDistance = 3;
    for (const auto& command : cli::allCommands()) {
        const std::size_t distance = cli::editDistance(args[0], command.name);
        if (distance < likelyDistance) {
            likely = command.name;
            likelyDistance = distance;
        }
    }
    // Written in three parts, so the suggestion appears only when one was found and the pointer to
    // the help ends the line either way.
    cli::printFormatted(stderr, "plcburn: unknown command '%.*s'", static_cast<int>(args[0].size()), args[0].data());
    if (!likely.empty())
        cli::printFormatted(stderr, "; did you mean %.*s?", static_cast<int>(likely.size()), likely.data());
    cli::print(stderr, " (see plcburn --help)\n");
    return cli::kExitUsage;
}
