// A command's options as one table of rows: each row drives the parsing, the help line and the
// suggestions for a misspelt option, so what a command takes is written once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What an option's value (or a command's operand) is, for the shell's completion: the value's name in the
// help says it, so the help and the completion cannot tell two stories.
enum class ValueKind : std::uint8_t {
    Flag,      // no value
    File,      // any file: an output, a trace
    Program,   // a *.wpg program file
    Settings,  // a plc_sys.ini style *.ini file
    Port,      // a serial device
    Choice,    // one of the option's fixed words
    Number,    // nothing to offer
    Text,      // free text: nothing to offer
};

struct ValueName {
    std::string_view name;
    ValueKind kind;
};

// clang-format off
inline constexpr std::array<ValueName, 6> kValueNames = {{
    {"FILE",    ValueKind::File},
    {"IMAGE",   ValueKind::File},
    {"INI",     ValueKind::Settings},
    {"DEV",     ValueKind::Port},
    {"SECONDS", ValueKind::Number},
    {"N",       ValueKind::Number},
}};
// clang-format on

// A value with fixed words is a choice among them; otherwise its name in the help says what it is.
constexpr ValueKind valueKindOf(std::string_view value, std::string_view choices) {
    if (value.empty()) return ValueKind::Flag;
    if (!choices.empty()) return ValueKind::Choice;
    for (const ValueName& row : kValueNames)
        if (row.name == value) return row.kind;
    return ValueKind::Text;
}

// What plcburn says about an option: the parts of a row that do not depend on what it sets.
struct OptionInfo {
    std::string_view name;       // "--port"; "--port=DEV" is taken too
    std::string_view shortName;  // "-p", or empty
    std::string_view value;      // the value's name in the help; empty for a flag
    std::string_view help;
    ValueKind kind = ValueKind::Flag;
    std::string_view choices = {};       // the words a Choice takes, separated by spaces
    std::string_view absentReason = {};  // why the commands without this option have none
};

template <typename Options>
struct OptionRow {
    std::string_view name;
    std::string_view shortName;
    std::string_view value;
    std::string_view help;
    // False with the reason in `error` for a value it cannot take.
    bool (*apply)(Options& options, std::string_view value, std::string& error);
    std::string_view choices = {};  // all the words the value may be, when they are few and fixed
    // Why a command that has no such row does not take it, said after the option's name there; empty:
    // it is simply another command's.
    std::string_view absentReason = {};

    constexpr OptionInfo info() const {
        return {name, shortName, value, help, valueKindOf(value, choices), choices, absentReason};
    }
};

// One command's table from rows several commands begin with and its own.
template <typename Options, std::size_t N, std::size_t M>
constexpr std::array<OptionRow<Options>, N + M> joinRows(const std::array<OptionRow<Options>, N>& first,
                                                         const std::array<OptionRow<Options>, M>& rest) {
    std::array<OptionRow<Options>, N + M> rows{};
    for (std::size_t i = 0; i < N; ++i) rows[i] = first[i];
    for (std::size_t i = 0; i < M; ++i) rows[N + i] = rest[i];
    return rows;
}

// An option another system's build takes and this one does not, with the reason, which follows the
// option's name in the error: a script written there is told why here.
struct AbsentOption {
    std::string_view name;
    std::string_view reason;
};

template <typename Options, std::size_t N>
constexpr std::array<OptionInfo, N> infosOf(const std::array<OptionRow<Options>, N>& rows) {
    std::array<OptionInfo, N> infos{};
    for (std::size_t i = 0; i < N; ++i) infos[i] = rows[i].info();
    return infos;
}

template <std::size_t N>
constexpr bool namesAreUnique(const std::array<OptionInfo, N>& infos) {
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = i + 1; j < N; ++j)
            if (infos[i].name == infos[j].name ||
                (!infos[i].shortName.empty() && infos[i].shortName == infos[j].shortName))
                return false;
    return true;
}

// An option found among the arguments: the index of its row and its value (empty for a flag).
struct OptionWord {
    std::size_t row;
    std::string_view value;
};

// Sorts `args` into options and operands; "--" ends the options and "-" alone is an operand. False with
// the reason in `error` for an option not in `infos` (naming a misspelt one's likely meaning, or saying
// that this command does not take another command's option), a missing value or a value given to a flag.
bool sortArguments(std::span<const std::string_view> args, std::span<const OptionInfo> infos,
                   std::vector<OptionWord>& options, std::vector<std::string_view>& operands, std::string& error);

// The operands of a command that takes no options; false for any option.
bool parseOperands(std::span<const std::string_view> args, std::vector<std::string_view>& operands, std::string& error);

// True when `operands` holds exactly `count` words; otherwise the reason in `error`: the missing `name`
// ("the program FILE is missing") or the first word too many.
bool expectOperands(const std::vector<std::string_view>& operands, std::size_t count, std::string_view name,
                    std::string& error);

// How many single-character edits turn one text into the other, for "did you mean".
std::size_t editDistance(std::string_view a, std::string_view b);

// The help lines of `infos` in their order, within 80 columns.
std::string optionsHelp(std::span<const OptionInfo> infos);

// Applies the options in `args` to `options` through their rows and leaves the operands in `operands`.
template <typename Options, std::size_t N>
bool parseOptions(std::span<const std::string_view> args, const std::array<OptionRow<Options>, N>& rows,
                  Options& options, std::vector<std::string_view>& operands, std::string& error) {
    const std::array<OptionInfo, N> infos = infosOf(rows);
    std::vector<OptionWord> words;
    if (!sortArguments(args, infos, words, operands, error)) return false;
    for (const OptionWord& word : words)
        if (!rows[word.row].apply(options, word.value, error)) return false;
    return true;
}

// How much a command says besides its result.
enum class Verbosity { Quiet, Normal, Verbose };

// The rows several commands share, for any options struct with the member each one sets.
// Saying less and saying more at once has no meaning: the second of -q and -v is refused.
bool setVerbosity(Verbosity& verbosity, Verbosity wanted, std::string& error);

template <typename Options>
constexpr OptionRow<Options> quietOption(std::string_view help) {
    return {"--quiet", "-q", "", help, [](Options& o, std::string_view, std::string& error) {
                return setVerbosity(o.verbosity, Verbosity::Quiet, error);
            }};
}

template <typename Options>
constexpr OptionRow<Options> verboseOption(std::string_view help) {
    return {"--verbose", "-v", "", help, [](Options& o, std::string_view, std::string& error) {
                return setVerbosity(o.verbosity, Verbosity::Verbose, error);
            }};
}

template <typename Options>
constexpr OptionRow<Options> settingsOption() {
    return {"--settings", "", "INI", "the PLC set-up from this plc_sys.ini file (default: the window's)",
            [](Options& o, std::string_view v, std::string&) {
                o.settingsPath = std::string(v);
                return true;
            }};
}

bool parseModelOption(std::string_view text, int& model, std::string& error);

template <typename Options>
constexpr OptionRow<Options> modelOption() {
    return {"--model",
            "",
            "N",
            "PLC model: 0 = 4 KiB page loader, 1 = 1 KiB page loader",
            [](Options& o, std::string_view v, std::string& error) {
                int model = 0;
                if (!parseModelOption(v, model, error)) return false;
                o.model = model;
                return true;
            },
            "0 1"};
}

template <typename Options>
constexpr OptionRow<Options> jsonOption(std::string_view help) {
    return {"--json", "", "", help, [](Options& o, std::string_view, std::string&) {
                o.json = true;
                return true;
            }};
}

}  // namespace cli
