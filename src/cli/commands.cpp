#include "cli/command.h"

namespace cli {

const Command& listCommand();
const Command& infoCommand();
const Command& translateCommand();
const Command& runCommand();
const Command& writeCommand();
const Command& addrCommand();
const Command& expAddrCommand();

std::span<const Command> allCommands() {
    static const Command commands[] = {listCommand(), infoCommand(), translateCommand(), writeCommand(),
                                       runCommand(),  addrCommand(), expAddrCommand()};
    return commands;
}

int usageError(const Command& command, const CommandIo& io) {
    std::fprintf(io.err, "usage: plcburn %.*s %.*s\n", static_cast<int>(command.name.size()),
                 command.name.data(), static_cast<int>(command.usage.size()), command.usage.data());
    return kExitUsage;
}

}  // namespace cli
