#include "winapp/command_line.h"

#include <string_view>

#include "winapp/messages.h"
#include "winapp/window_text.h"

namespace winapp {

namespace {

ParsedOptions failure(std::string error) { return {std::nullopt, std::move(error)}; }

bool endsWithIni(std::string_view path) {
    return path.size() > 4 && sameIgnoringCase(path.substr(path.size() - 4), ".ini");
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    GuiOptions options;
    std::vector<std::string> files;
    bool settingsGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help" || argument == "/?") {
            options.help = true;
        } else if (argument == "--settings" || argument.starts_with("--settings=")) {
            const bool joined = argument != "--settings";
            if (!joined && i + 1 == arguments.size()) return failure(std::string(text::kSettingsNeedsFile));
            options.settingsPath = joined ? argument.substr(std::string_view("--settings=").size()) : arguments[++i];
            settingsGiven = true;
        } else if (argument == "--simulate" || argument == "--sim-args" || argument.starts_with("--sim-args=")) {
            return failure(std::string(text::kSimulateLinuxOnly));
        } else if (argument.size() > 1 && argument.starts_with('-')) {
            return failure(std::string(text::kUnknownOption) + argument);
        } else {
            files.push_back(argument);
        }
    }
    if (options.help) return {options, {}};
    if (files.size() > 1) return failure(std::string(text::kOneProgramFile));
    if (!files.empty()) options.programFile = files.front();
    // The settings file class appends ".ini" to the name it is given.
    if (settingsGiven && !endsWithIni(options.settingsPath))
        return failure(std::string(text::kSettingsNotIni) + options.settingsPath);
    return {options, {}};
}

}  // namespace winapp
