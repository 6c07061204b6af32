/*
 * Turns the program's arguments into a CommandLine and writes the help text, both from the one
 * table kOptions. Each row gives an option's name, its value name (empty for a flag), its help
 * text, and a function that stores the value and reports whether it was acceptable.
 * parseCommandLine looks each argument up, takes its value after '=' or from the next argument,
 * applies it, and stops at the first error. Checks that involve two options run only after every
 * argument is read. usageText walks the same rows, so a new row shows up in both.
 */
#include "command_line.h"

#include <array>
#include <charconv>
#include <chrono>
#include <limits>

namespace plcsim {

namespace {

// Longer gaps inside an answer than any master waits for would only make every answer time out.
constexpr std::chrono::milliseconds kLongestSplitGap{60'000};
// The longest --off-time accepted, ten minutes.
constexpr std::chrono::milliseconds kLongestOffTime{600'000};

template <typename Number>
bool parseNumber(std::string_view text, Number& value) {
    // Only text that is wholly a number of the type is accepted. from_chars stops at the first
    // character that does not fit, so "12x" leaves `end` short and fails. An empty string, a
    // leading '+' or space, or a value outside the type's range also fail.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Whole milliseconds from `least` to `most`.
bool parseMilliseconds(std::string_view text, std::chrono::milliseconds least, std::chrono::milliseconds most,
                       std::chrono::milliseconds& time) {
    // Unsigned, so a minus sign fails. The range check comes after the conversion, so "0" parses
    // but then fails a least of 1 ms.
    unsigned count = 0;
    if (!parseNumber(text, count)) return false;
    time = std::chrono::milliseconds(count);
    return time >= least && time <= most;
}

// A probability from 0 to 1.
bool parseRate(std::string_view text, double& rate) { return parseNumber(text, rate) && rate >= 0.0 && rate <= 1.0; }

using Apply = bool (*)(CommandLine& line, std::string_view value);

// One option; the parser and the help text both read these rows.
struct OptionRow {
    std::string_view name;
    std::string_view valueName;  // empty: a flag without a value
    std::string_view help;
    // The lambdas capture nothing, so each converts to this plain function pointer and the table
    // can be constexpr. A false return makes the parser report a bad value.
    Apply apply;
};

// clang-format off
constexpr std::array kOptions{
    OptionRow{"--protocol",     "4k|1k", "loader family: 4 KiB pages (default) or 1 KiB pages",
              [](CommandLine& l, std::string_view v) {
                  // Any other spelling, such as "4K", is rejected; it does not fall back to the
                  // default.
                  if (v == "4k") l.simulator.protocol = Protocol::Loader4k;
                  else if (v == "1k") l.simulator.protocol = Protocol::Loader1k;
                  else return false;
                  return true; }},
    OptionRow{"--port",         "DEV",   "serve this serial port instead of a new pseudo-terminal",
              [](CommandLine& l, std::string_view v) { l.port = v; return !v.empty(); }},
    OptionRow{"--link",         "PATH",  "also make PATH a symbolic link to the pseudo-terminal",
              [](CommandLine& l, std::string_view v) { l.link = v; return !v.empty(); }},
    OptionRow{"--dump",         "FILE",  "keep FILE equal to the flash from its start to the last programmed page",
              [](CommandLine& l, std::string_view v) { l.simulator.dumpPath = v; return !v.empty(); }},
    OptionRow{"--trace",        "",      "print every frame and decision on stderr",
              [](CommandLine& l, std::string_view) { l.simulator.trace = true; return true; }},
    OptionRow{"--seed",         "N",     "seed of the faults and the answer splits (default: random, printed)",
              [](CommandLine& l, std::string_view v) { l.seedGiven = true; return parseNumber(v, l.simulator.seed); }},
    OptionRow{"--bad-checksum", "R",     "rate of blocks whose checksum register reads wrong",
              [](CommandLine& l, std::string_view v) { return parseRate(v, l.simulator.faults.badChecksum); }},
    OptionRow{"--drop",         "R",     "rate of requests lost without an answer",
              [](CommandLine& l, std::string_view v) { return parseRate(v, l.simulator.faults.drop); }},
    OptionRow{"--garble",       "R",     "rate of answers damaged on the way",
              [](CommandLine& l, std::string_view v) { return parseRate(v, l.simulator.faults.garble); }},
    OptionRow{"--page-fail",    "R",     "rate of pages whose programming fails (1k only)",
              [](CommandLine& l, std::string_view v) { return parseRate(v, l.simulator.faults.pageFail); }},
    OptionRow{"--restart-on-lost-command", "", "a lost erase or program command is followed at once by a power cycle",
              [](CommandLine& l, std::string_view) { l.simulator.restartOnLostCommand = true; return true; }},
    OptionRow{"--power-cycle-at", "N", "switch off and on as request N arrives (an erase or program command first runs)",
              [](CommandLine& l, std::string_view v) { return parseNumber(v, l.simulator.powerCycleAt) && l.simulator.powerCycleAt > 0; }},
    OptionRow{"--vanish-at",    "N",     "the line vanishes as request N arrives (an unplugged adapter): plcsim closes it and ends",
              [](CommandLine& l, std::string_view v) { return parseNumber(v, l.simulator.vanishAt) && l.simulator.vanishAt > 0; }},
    OptionRow{"--echo",         "",      "the adapter hands back every byte the PC sends, before the answer",
              [](CommandLine& l, std::string_view) { l.simulator.adapter.echo = true; return true; }},
    OptionRow{"--adapter-latency", "MS", "the adapter hands bytes on when 62 have gathered or on a tick every MS ms (1-255)",
              [](CommandLine& l, std::string_view v) {
                  // The range 1..255 ms comes from kMaxAdapterLatency. A latency of 0, which the
                  // model takes as no timer, cannot be given here; it only holds when the option
                  // is left out.
                  return parseMilliseconds(v, std::chrono::milliseconds(1), kMaxAdapterLatency, l.simulator.adapter.latency); }},
    OptionRow{"--split-answers", "MAXGAP_MS", "each answer reaches the PC in 2-4 pieces, gaps up to MAXGAP_MS ms (seeded)",
              [](CommandLine& l, std::string_view v) {
                  // At least 1 ms, since a splitMaxGap of 0 means answers arrive unsplit.
                  return parseMilliseconds(v, std::chrono::milliseconds(1), kLongestSplitGap, l.simulator.adapter.splitMaxGap); }},
    OptionRow{"--off-time",     "MS",    "after SIGUSR2 no unit answers for MS ms, then the next one does (default 2000)",
              [](CommandLine& l, std::string_view v) {
                  // From 1 ms to ten minutes; 0 is refused.
                  return parseMilliseconds(v, std::chrono::milliseconds(1), kLongestOffTime, l.simulator.offTime); }},
    OptionRow{"--run-mode",     "",      "the PLC runs its program, not its loader, until SIGUSR1 power-cycles it",
              [](CommandLine& l, std::string_view) { l.simulator.runMode = true; return true; }},
    OptionRow{"--silent",       "",      "never answer",
              [](CommandLine& l, std::string_view) { l.simulator.silent = true; return true; }},
    OptionRow{"--pace",         "",      "on a pseudo-terminal, take as long per exchange as a real line at the baud rate",
              [](CommandLine& l, std::string_view) { l.simulator.pace = true; return true; }},
    OptionRow{"--baud",         "N",     "baud rate for --pace and --port (default 38400)",
              [](CommandLine& l, std::string_view v) { return parseNumber(v, l.simulator.baud) && l.simulator.baud > 0; }},
    OptionRow{"--parity",       "N|E|O", "parity of --port (default E)",
              [](CommandLine& l, std::string_view v) {
                  // Needs exactly one letter, so "EE" or an empty value gives no parity and is
                  // reported as a bad value.
                  const std::optional<common::Parity> parity = v.size() == 1 ? common::parityFromLetter(v[0]) : std::nullopt;
                  if (!parity) return false;
                  l.parity = *parity;
                  return true; }},
    OptionRow{"--busy-polls",   "N",     "status reads that show busy after an erase or a page program (default 2)",
              [](CommandLine& l, std::string_view v) { return parseNumber(v, l.simulator.busyPolls); }},
    OptionRow{"--loader-status", "N",    "1k: what the status register reads after power-up (default 2001)",
              [](CommandLine& l, std::string_view v) { return parseNumber(v, l.simulator.loaderPresentStatus1k); }},
    OptionRow{"--help",         "",      "show this text",
              [](CommandLine& l, std::string_view) { l.help = true; return true; }},
};
// clang-format on

constexpr bool optionNamesAreUnique() {
    // Evaluated at compile time through the static_assert below. The pairwise comparison is
    // quadratic, but the table is small.
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        for (std::size_t j = i + 1; j < kOptions.size(); ++j)
            if (kOptions[i].name == kOptions[j].name) return false;
    return true;
}
// A second row with the same name could never be reached, because findOption returns the first
// match.
static_assert(optionNamesAreUnique(), "each option is one row");

// Matches exact names only, with no abbreviations. An argument like "--trace=" is looked up as
// "--trace" once it has been split at '='.
const OptionRow* findOption(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.name == name) return &row;
    return nullptr;
}

}  // namespace

// Returns no CommandLine and an error at the first problem. --help does not end parsing, so a bad
// argument after it still produces an error.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view name = args[i];
        std::string_view value;
        // Splits at the first '=', so a value may itself contain '=': "--dump=a=b" names the file
        // "a=b".
        const bool inlineValue = name.find('=') != std::string_view::npos;
        if (inlineValue) {
            value = name.substr(name.find('=') + 1);
            name = name.substr(0, name.find('='));
        }
        const OptionRow* row = findOption(name);
        if (row == nullptr) return {std::nullopt, "unknown option " + std::string(args[i])};
        // A flag written with '=' is refused, even when nothing follows the '='.
        if (row->valueName.empty() && inlineValue) return {std::nullopt, std::string(name) + " takes no value"};
        if (!row->valueName.empty() && !inlineValue) {
            if (i + 1 == args.size())
                return {std::nullopt, std::string(name) + " needs a value " + std::string(row->valueName)};
            // The next argument is taken as the value whatever it looks like, so "--port --trace"
            // serves a port named "--trace".
            value = args[++i];
        }
        // Rows assign their value, so an option given twice keeps its last value.
        if (!row->apply(line, value))
            return {std::nullopt, "bad value '" + std::string(value) + "' for " + std::string(name) + " " +
                                      std::string(row->valueName)};
    }
    // Checked after the loop, so --page-fail and --protocol may come in either order.
    if (line.simulator.faults.pageFail > 0 && line.simulator.protocol != Protocol::Loader1k)
        return {std::nullopt, "--page-fail needs --protocol 1k: the 4 KiB loader has no failure status"};
    if (!line.port.empty() && !line.link.empty())
        return {std::nullopt, "--link names a pseudo-terminal, so it does not go with --port"};
    return {line, {}};
}

std::string usageText() {
    std::string text =
        "usage: plcsim [options]\n"
        "A simulated PLC: its loader answers Modbus RTU requests for station 255. The first line on\n"
        "stdout names the line served. SIGINT/SIGTERM stop it (writing the dump); SIGUSR1 power-cycles it.\n"
        "SIGUSR2 takes the unit away and connects the next one, erased (stdout: \"plcsim: unit N on the line\").\n"
        "Rates R are probabilities from 0 to 1.\n\n";
    for (const OptionRow& row : kOptions) {
        std::string left = "  " + std::string(row.name);
        if (!row.valueName.empty()) left += " " + std::string(row.valueName);
        // Pads the name column to 26 characters, or to two spaces past a longer name. "  --pace"
        // (8 characters) becomes 26 wide, and "  --restart-on-lost-command" (27) becomes 29.
        left.resize(std::max<std::size_t>(left.size() + 2, 26), ' ');
        text += left + std::string(row.help) + "\n";
    }
    return text;
}

}  // namespace plcsim
