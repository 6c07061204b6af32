/*
 * Parses the window's command line against the kWindowOptions table, and builds the usage text
 * from the same rows, so each option's names, value, help and platform rule are kept in one place.
 * parseWindowOptions answers a help request first, then walks the arguments, sorting them into
 * options and program files, and checks the rules that join options only once the whole line is
 * read. windowUsage lists the rows this platform takes in aligned columns, and fullPath makes a
 * given path absolute.
 */
#include "session/window_options.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/format.h"
#include "common/utf8_path.h"

namespace session {

namespace {

// The settings file class appends ".ini" to the name it is given, so the name must end in it and have
// something before it.
bool settingsFileName(std::string_view path, const WindowPlatform& platform) {
    // With namesIgnoreCase, "line2.INI" passes through the case-blind compare of its last four
    // bytes; otherwise only an exact ".ini" ending does, and ".ini" alone fails the size test.
    constexpr std::string_view kSuffix = ".ini";
    return path.size() > kSuffix.size() &&
           (platform.namesIgnoreCase ? sameIgnoringAsciiCase(path.substr(path.size() - kSuffix.size()), kSuffix)
                                     : path.ends_with(kSuffix));
}

ParsedWindowOptions refused(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Only A to Z are folded, so the bytes of UTF-8 or GBK characters compare exactly; the size
    // test comes first so std::equal never reads past b.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool asksForHelp(std::string_view argument, const WindowPlatform& platform) {
    // The help row is the table's first, so its long and short names come from there; "/?" counts
    // only where the platform says so.
    const WindowOptionRow& help = kWindowOptions.front();
    return argument == help.name || argument == help.shortName || (platform.slashHelp && argument == "/?");
}

ParsedWindowOptions parseWindowOptions(std::span<const std::string> arguments, const WindowPlatform& platform) {
    WindowOptions options;
    // Help is looked for in every argument before anything is parsed, so "--bogus -h" shows the
    // usage instead of refusing the unknown option, and "--settings -h" asks for help too.
    if (std::any_of(arguments.begin(), arguments.end(),
                    [&](const std::string& a) { return asksForHelp(a, platform); })) {
        options.help = true;
        return {options, {}};
    }
    std::vector<std::string> files;
    bool settingsGiven = false;
    bool simArgsGiven = false;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--", a lone "-", and anything not starting with '-' are program files.
        if (optionsEnd || argument.size() < 2 || !argument.starts_with('-')) {
            files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        // A value either follows "=" in the same argument or is the next argument:
        // "--settings=a.ini" and "--settings a.ini" give the same path.
        const std::size_t equals = argument.find('=');
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const auto row = std::find_if(kWindowOptions.begin(), kWindowOptions.end(), [&](const WindowOptionRow& r) {
            return name == r.name || (!r.shortName.empty() && name == r.shortName);
        });
        // A switch given a value, such as "--simulate=1", is refused as unknown, as is any name
        // the table lacks.
        if (row == kWindowOptions.end() || (row->value.empty() && equals != std::string::npos))
            return refused(common::formatText(text::kUnknownOption, argument));
        if (row->needsSimulator && !platform.simulator) return refused(std::string(text::kSimulateLinuxOnly));
        std::string value;
        if (!row->value.empty()) {
            if (equals != std::string::npos)
                value = argument.substr(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            else
                return refused(common::formatText(text::kOptionNeedsValue, row->name, row->needs));
        }
        switch (row->option) {
            case WindowOption::Help: break;  // answered above
            case WindowOption::Settings:
                options.settingsPath = std::move(value);
                settingsGiven = true;
                break;
            case WindowOption::Simulate: options.simulate = true; break;
            case WindowOption::SimArgs:
                options.simulatorArguments = std::move(value);
                simArgsGiven = true;
                break;
        }
    }
    if (files.size() > 1) return refused(std::string(text::kOneProgramFile));
    if (!files.empty()) options.programFile = files.front();
    // The name is checked only when the option was given, so the empty default keeps meaning the
    // window's own file, while an explicit "--settings=" fails the name test.
    if (settingsGiven && !settingsFileName(options.settingsPath, platform))
        return refused(common::formatText(text::kSettingsNotIni, options.settingsPath));
    // These checks run after the loop, so the order does not matter: "--sim-args x --simulate" is
    // accepted.
    if (simArgsGiven && !options.simulate) return refused(std::string(text::kSimArgsWithoutSimulate));
    return {options, {}};
}

std::string windowUsage(const WindowPlatform& platform, std::string_view program) {
    struct Line {
        std::string left;
        std::string_view help;
    };
    std::vector<Line> lines;
    for (const WindowOptionRow& row : kWindowOptions) {
        if (row.needsSimulator && !platform.simulator) continue;
        std::string left =
            row.shortName.empty() ? std::string(row.name) : std::string(row.shortName) + ", " + std::string(row.name);
        if (!row.value.empty()) left += " <" + std::string(row.value) + ">";
        lines.push_back({std::move(left), row.help});
    }
    // The first column is as wide as its longest entry, at least the program-file argument, plus
    // two spaces, so every help text starts in the same column.
    std::size_t width = text::kWindowProgramFile.size();
    for (const Line& line : lines) width = std::max(width, line.left.size());
    const auto column = [width](std::string_view left, std::string_view help) {
        return "  " + std::string(left) + std::string(width - left.size() + 2, ' ') + std::string(help) + "\n";
    };
    std::string usage = common::formatText(text::kWindowUsage, program) + "\n" + std::string(text::kWindowDescription) +
                        "\n\n" + std::string(text::kWindowOptionsHeading) + "\n";
    for (const Line& line : lines) usage += column(line.left, line.help);
    usage += "\n" + std::string(text::kWindowArgumentsHeading) + "\n" +
             column(text::kWindowProgramFile, text::kWindowProgramFileHelp);
    return usage;
}

std::string fullPath(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(common::pathFromUtf8(path), error);
    // When absolute() fails, the path comes back as given.
    return error ? path : common::utf8FromPath(full);
}

}  // namespace session
