#include "cli/command.h"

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
    static const Command commands[] = {listCommand(), infoCommand(),  translateCommand(), writeCommand(),
                                       runCommand(),  portsCommand(), addrCommand(),      expAddrCommand()};
    return commands;
}

int usageError(const Command& command, const CommandIo& io) {
    std::fputs(wrapText(command.usage, "usage: plcburn " + std::string(command.name) + " ", 8).c_str(), io.err);
    if (command.optionHelp != nullptr) std::fputs(command.optionHelp().c_str(), io.err);
    return kExitUsage;
}

}  // namespace cli
