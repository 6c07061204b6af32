/*
 * Gathers every subcommand's descriptor into one table and prints the usage message that any
 * command returns when its command line is wrong.
 */
#include "cli/command.h"
#include "cli/print.h"

namespace cli {

const Command& listCommand();
const Command& infoCommand();
const Command& translateCommand();
const Command& runCommand();
const Command& writeCommand();
const Command& portsCommand();
const Command& addrCommand();
const Command& expAddrCommand();

std::span<const Command> allCommands() {
    // Built once, on the first call, from copies of each descriptor; being static, the array
    // outlives the call, so the returned span stays valid.
    static const Command commands[] = {listCommand(), infoCommand(),  translateCommand(), writeCommand(),
                                       runCommand(),  portsCommand(), addrCommand(),      expAddrCommand()};
    return commands;
}

int usageError(const Command& command, const CommandIo& io, std::string_view error) {
    if (!error.empty())
        printFormatted(io.err, "plcburn %.*s: %.*s\n", static_cast<int>(command.name.size()), command.name.data(),
                       static_cast<int>(error.size()), error.data());
    // wrapText breaks a long usage line to fit 80 columns and indents its later lines by 8.
    print(io.err, wrapText(command.usage, "usage: plcburn " + std::string(command.name) + " ", 8));
    // The error stays in sight: the options are one --help away.
    printFormatted(io.err, "  (plcburn %.*s --help lists %s)\n", static_cast<int>(command.name.size()),
                   command.name.data(), command.options.empty() ? "what it takes" : "its options");
    // Every usage failure ends here, so the exit status is always 2.
    return kExitUsage;
}

}  // namespace cli
