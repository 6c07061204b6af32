// The command line's option parsing on any words: the option table's sorting of arguments into options
// and operands, the shared option rows, and the help's line wrapping. Nothing may crash, and the parser
// keeps its promises: every word is an option, an option's value, an operand or the one "--"; a flag
// never has a value; a refusal says why in one of its forms; --model holds 0 or 1 only; help lines stay
// within 80 columns unless a single word is longer, and keep every word in order.
//
// The subcommands' own tables sit beside code that needs Qt (the serial layer), so the target parses
// with tables of the rows the commands share; the command list that "this command does not take"
// consults is made of the same tables.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/option_table.h"
#include "fuzz_support.h"

namespace {

using namespace cli;
using fuzz::Input;
using fuzz::require;

struct Options {
    std::optional<int> model;
    std::optional<std::string> settingsPath;
    Verbosity verbosity = Verbosity::Normal;
    bool json = false;
    std::string output;
};

// clang-format off
constexpr std::array kOptions{
    modelOption<Options>(),
    settingsOption<Options>(),
    quietOption<Options>("only the result"),
    verboseOption<Options>("what happens on the way"),
    jsonOption<Options>("one JSON object"),
    OptionRow<Options>{"--output", "-o", "FILE", "write here instead", [](Options& o, std::string_view v, std::string&) {
        o.output = std::string(v);
        return true;
    }},
};
constexpr std::array kOtherOptions{
    OptionRow<Options>{"--port", "-p", "DEV", "the serial device", [](Options&, std::string_view, std::string&) {
        return true;
    }},
    OptionRow<Options>{"--from", "", "KIND", "what every TEXT is", [](Options&, std::string_view v, std::string& error) {
        if (v == "modbus" || v == "mitsubishi") return true;
        error = "--from takes modbus or mitsubishi";
        return false;
    }},
};
// clang-format on
constexpr auto kInfos = infosOf(kOptions);
constexpr auto kOtherInfos = infosOf(kOtherOptions);
static_assert(namesAreUnique(kInfos) && namesAreUnique(kOtherInfos));

int runNothing(std::span<const std::string_view>, const CommandIo&) { return kExitOk; }

constexpr std::array kCommands{
    Command{"this", "[options] FILE", "the command parsed", runNothing, kInfos},
    Command{"other", "[options] TEXT...", "another command's options", runNothing, kOtherInfos},
};

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

void checkSorting(std::span<const std::string_view> args) {
    std::vector<OptionWord> words;
    std::vector<std::string_view> operands;
    std::string error;
    const bool sorted = sortArguments(args, kInfos, words, operands, error);
    if (!sorted) {
        require(startsWith(error, "unknown option ") || startsWith(error, "this command does not take ") ||
                endsWith(error, " needs a value") || endsWith(error, " takes no value"));
        return;
    }
    require(error.empty());
    // Every word is accounted for exactly once, operands in their order.
    std::size_t valuesTaken = 0;
    for (const OptionWord& word : words) {
        require(word.row < kInfos.size());
        if (kInfos[word.row].value.empty())
            require(word.value.empty());
        else
            ++valuesTaken;
    }
    std::size_t dashes = 0;
    std::size_t operand = 0;
    bool ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!ended && args[i] == "--") {
            ended = true;
            ++dashes;
        } else if (ended || !startsWith(args[i], "-") || args[i] == "-") {
            // An operand, unless it is the value the option before it took.
            if (operand < operands.size() && operands[operand].data() == args[i].data()) ++operand;
        }
    }
    require(operand == operands.size());
    require(words.size() + operands.size() + dashes <= args.size());
    require(words.size() + operands.size() + dashes + valuesTaken >= args.size());

    // The rows apply what was sorted: a model is 0 or 1, and a refusal says why.
    Options options;
    std::vector<std::string_view> again;
    error.clear();
    if (parseOptions(args, kOptions, options, again, error)) {
        require(again == operands);
        require(!options.model || *options.model == 0 || *options.model == 1);
    } else {
        require(error == "--model takes 0 or 1");
    }
}

void checkWrapping(std::string_view text, std::size_t indent) {
    const std::string lead(indent, ' ');
    const std::string wrapped = wrapText(text, lead, indent);
    require(!wrapped.empty() && wrapped.back() == '\n');
    std::vector<std::string_view> wordsIn;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, space - at);
        if (!word.empty()) wordsIn.push_back(word);
        at = space + 1;
    }
    std::vector<std::string_view> wordsOut;
    std::string_view rest = wrapped;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        require(line.empty() || line.back() != ' ');
        const bool oneWord = line.find_first_not_of(' ') == std::string_view::npos ||
                             line.find(' ', line.find_first_not_of(' ')) == std::string_view::npos;
        require(line.size() <= 80 || oneWord);
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t space = std::min(line.find(' ', at), line.size());
            const std::string_view word = line.substr(at, space - at);
            if (!word.empty()) wordsOut.push_back(word);
            at = space + 1;
        }
    }
    require(wordsIn == wordsOut);
}

}  // namespace

namespace cli {
std::span<const Command> allCommands() { return kCommands; }
}  // namespace cli

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in({data, size});
    // The words of a command line: each a length byte and its bytes, as the shell hands them over.
    std::vector<std::string_view> args;
    const std::size_t count = in.byte() % 12;
    for (std::size_t i = 0; i < count && !in.empty(); ++i) args.push_back(in.text(40));
    checkSorting(args);

    int model = -1;
    std::string error;
    if (!args.empty() && parseModelOption(args.front(), model, error)) require(model == 0 || model == 1);

    const std::size_t indent = in.byte() % 40;
    const std::string_view text = in.text(255);
    // Help texts are ASCII words; a line break inside one would not be wrapped.
    if (text.find('\n') == std::string_view::npos) checkWrapping(text, indent);
    return 0;
}
