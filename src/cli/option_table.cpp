/*
 * Turns a command's option rows into parsing, help and suggestions. sortArguments splits the
 * arguments into OptionWords and operands, and it hands an unknown word to unknownOption, which
 * checks the absent list, then every command's options, then near misspellings. optionsHelp lays
 * out the rows, and setVerbosity and parseModelOption back the shared rows.
 */
#include "cli/option_table.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "cli/command.h"
#include "cli/serial_options.h"
#include "plc/models.h"

namespace cli {

// Levenshtein distance kept in a single row: before row[j] is overwritten it holds the cell above,
// and `diagonal` carries the cell above-left. "lsit" to "list" is 2, two substitutions.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of a deletion, an insertion, or a substitution that costs nothing when
            // the characters match.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

namespace {

bool names(const OptionInfo& info, std::string_view word) {
    return word == info.name || (!info.shortName.empty() && word == info.shortName);
}

std::optional<std::size_t> findSpec(std::string_view word, std::span<const OptionInfo> infos) {
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (names(infos[i], word)) return i;
    return std::nullopt;
}

// The order matters: an option that exists elsewhere is reported as not taken before any guess is
// made. Suggestions compare long names only, within two edits, and the earliest row wins a tie.
std::string unknownOption(std::string_view word, std::span<const OptionInfo> infos) {
    // Another command's or another system's option is no typing error: say so rather than guess.
    for (const AbsentOption& absent : kAbsentOptions)
        if (word == absent.name) return std::string(word) + " " + std::string(absent.reason);
    for (const Command& command : allCommands())
        for (const OptionInfo& info : command.options)
            if (names(info, word))
                return "this command does not take " + std::string(word) +
                       (info.absentReason.empty() ? "" : ": " + std::string(info.absentReason));
    const OptionInfo* best = nullptr;
    std::size_t bestDistance = 3;
    for (const OptionInfo& info : infos) {
        const std::size_t distance = editDistance(word, info.name);
        if (distance < bestDistance) {
            best = &info;
            bestDistance = distance;
        }
    }
    std::string text = "unknown option " + std::string(word);
    if (best != nullptr) text += "; did you mean " + std::string(best->name) + "?";
    return text;
}

}  // namespace

// A single pass from left to right. The first failure stops it and leaves `options` and `operands`
// holding what came before.
bool sortArguments(std::span<const std::string_view> args, std::span<const OptionInfo> infos,
                   std::vector<OptionWord>& options, std::vector<std::string_view>& operands, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view word = args[i];
        if (optionsEnded || !word.starts_with("-") || word == "-") {
            operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string_view> inlineValue;
        // Only the long form splits at "=": "--port=/dev/ttyUSB0" gives "--port" with that value,
        // while "-p=x" is looked up whole.
        if (const auto equals = word.find('='); word.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const std::optional<std::size_t> row = findSpec(word, infos);
        if (!row) {
            error = unknownOption(word, infos);
            return false;
        }
        std::string_view value;
        if (!infos[*row].value.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // The next argument is taken as it stands, even one that starts with "-", so
                // "--settings -q" names a file called -q.
                value = args[++i];
            } else {
                error = std::string(word) + " needs a value";
                return false;
            }
        } else if (inlineValue) {
            error = std::string(word) + " takes no value";
            return false;
        }
        // Options keep the order they were given, so parseOptions applies repeats in turn, and the
        // last --settings wins.
        options.push_back({*row, value});
    }
    return true;
}

// With an empty table every option is unknown, and the reason still says when it belongs to
// another command.
bool parseOperands(std::span<const std::string_view> args, std::vector<std::string_view>& operands,
                   std::string& error) {
    std::vector<OptionWord> none;
    return sortArguments(args, {}, none, operands, error);
}

// Only the first extra operand is named: a count of 1 with "a b c" reports 'b'.
bool expectOperands(const std::vector<std::string_view>& operands, std::size_t count, std::string_view name,
                    std::string& error) {
    if (operands.size() < count) {
        error = "the " + std::string(name) + " is missing";
        return false;
    }
    if (operands.size() > count) {
        error = "unexpected argument '" + std::string(operands[count]) + "'";
        return false;
    }
    return true;
}

// Each row is its left part, then its help wrapped from column 24. A row without a short name is
// padded by four spaces, so that long names line up.
std::string optionsHelp(std::span<const OptionInfo> infos) {
    constexpr std::size_t kHelpColumn = 24;
    std::string help;
    for (const OptionInfo& info : infos) {
        std::string left = "  " + (info.shortName.empty() ? std::string("    ") : std::string(info.shortName) + ", ");
        left += std::string(info.name);
        if (!info.value.empty()) left += " " + std::string(info.value);
        // An option too long for its column gets the help on a line of its own: two spaces at the least
        // tell the option from its help, for the reader and for the man page made from it.
        if (left.size() + 2 > kHelpColumn) {
            help += left + "\n";
            left.clear();
        }
        // After a line of its own, `left` is all spaces, so the help starts in column 24 either
        // way.
        left.resize(kHelpColumn, ' ');
        help += wrapText(info.help, left, kHelpColumn);
    }
    return help;
}

// Refuses only a different level set earlier: -q twice is accepted, -q then -v is not.
bool setVerbosity(Verbosity& verbosity, Verbosity wanted, std::string& error) {
    if (verbosity != Verbosity::Normal && verbosity != wanted) {
        error = "give -q (--quiet) or -v (--verbose), not both";
        return false;
    }
    verbosity = wanted;
    return true;
}

bool parseModelOption(std::string_view text, int& model, std::string& error) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), model);
    // The whole text must be a number that plc::modelAt knows: "1x" and " 1" both fail.
    if (ec == std::errc() && end == text.data() + text.size() && plc::modelAt(model) != nullptr) return true;
    error = "--model takes 0 or 1";
    return false;
}

}  // namespace cli
