#include "cli/command.h"

namespace cli {

std::string wrapText(std::string_view text, std::string_view lead, std::size_t indent) {
    constexpr std::size_t kWidth = 80;
    std::string wrapped;
    std::string line(lead);
    bool lineHasWord = false;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        // A run of spaces separates like one: an empty word would leave a space at the end of a line.
        if (word.empty()) continue;
        if (lineHasWord && line.size() + 1 + word.size() > kWidth) {
            wrapped += line + "\n";
            line.assign(indent, ' ');
            lineHasWord = false;
        }
        if (lineHasWord) line += ' ';
        line += word;
        lineHasWord = true;
    }
    // An empty text leaves the lead's trailing space behind; no line ends in one.
    line.erase(line.find_last_not_of(' ') + 1);
    return wrapped + line + "\n";
}

}  // namespace cli
