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

std::string wrapText(std::string_view text, std::string_view lead, std::size_t indent) {
    constexpr std::size_t kWidth = 80;
    std::string wrapped;
    std::string line(lead);
    bool lineHasWord = false;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        if (lineHasWord && line.size() + 1 + word.size() > kWidth) {
            wrapped += line + "\n";
            line.assign(indent, ' ');
            lineHasWord = false;
        }
        if (lineHasWord) line += ' ';
        line += word;
        lineHasWord = true;
    }
    return wrapped + line + "\n";
}

int usageError(const Command& command, const CommandIo& io) {
    std::fputs(wrapText(command.usage, "usage: plcburn " + std::string(command.name) + " ", 8).c_str(), io.err);
    if (command.optionHelp != nullptr) std::fputs(command.optionHelp().c_str(), io.err);
    return kExitUsage;
}

}  // namespace cli
