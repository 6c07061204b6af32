#include "app/command_line.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

using Apply = bool (*)(GuiOptions& options, std::string_view value);

struct OptionRow {
    std::string_view name;
    std::string_view valueName;  // empty: a flag without a value
    std::string_view help;
    Apply apply;
};

// clang-format off
constexpr std::array kOptions{
    OptionRow{"--settings", "FILE.ini", "read and write this settings file instead of plc_sys.ini beside the program",
              [](GuiOptions& o, std::string_view v) {
                  o.settingsPath = v;
                  return v.size() > 4 && v.ends_with(".ini"); }},
    OptionRow{"--simulate", "",         "start the simulated PLC on a private pseudo-terminal, first in the port list",
              [](GuiOptions& o, std::string_view) { o.simulate = true; return true; }},
    OptionRow{"--sim-args", "\"...\"",  "more options for the simulated PLC (faults; see plcsim --help)",
              [](GuiOptions& o, std::string_view v) { o.simulatorArguments = v; return true; }},
    OptionRow{"--help",     "",         "show this text",
              [](GuiOptions& o, std::string_view) { o.help = true; return true; }},
};
// clang-format on

consteval bool optionNamesAreUnique() {
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        for (std::size_t j = i + 1; j < kOptions.size(); ++j)
            if (kOptions[i].name == kOptions[j].name) return false;
    return true;
}
static_assert(optionNamesAreUnique(), "each option is one row");

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> args) {
    GuiOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!args[i].starts_with("--")) {
            if (!options.programFile.empty()) return {std::nullopt, "one program file at a time"};
            options.programFile = args[i];
            continue;
        }
        const auto row = std::find_if(kOptions.begin(), kOptions.end(),
                                      [&](const OptionRow& r) { return r.name == args[i]; });
        if (row == kOptions.end()) return {std::nullopt, "unknown option " + std::string(args[i])};
        std::string_view value;
        if (!row->valueName.empty()) {
            if (i + 1 == args.size())
                return {std::nullopt, std::string(row->name) + " needs a value " + std::string(row->valueName)};
            value = args[++i];
        }
        if (!row->apply(options, value))
            return {std::nullopt, "bad value '" + std::string(value) + "' for " + std::string(row->name) + " " +
                                      std::string(row->valueName)};
    }
    if (!options.simulatorArguments.empty() && !options.simulate)
        return {std::nullopt, "--sim-args goes with --simulate"};
    return {options, {}};
}

std::string usageText() {
    std::string text =
        "usage: plcburn-gui [options] [FILE.wpg]\n"
        "The main window: open a *.wpg program, choose the PLC set-up, write it into the PLC, run, stop.\n\n";
    for (const OptionRow& row : kOptions) {
        std::string left = "  " + std::string(row.name);
        if (!row.valueName.empty()) left += " " + std::string(row.valueName);
        left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
        text += left + std::string(row.help) + "\n";
    }
    return text;
}

}  // namespace app
