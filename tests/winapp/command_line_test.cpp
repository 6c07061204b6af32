// plcburn-gui.exe's command line: what a double-clicked file, the Start menu and a user at a prompt pass.
#include "winapp/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winapp/messages.h"

namespace {

struct Case {
    std::vector<std::string> arguments;
    // Expected options, or the error's beginning when there are none.
    std::string programFile;
    std::string settingsPath;
    bool help = false;
    std::string error;
};

TEST(GuiCommandLine, ParsesWhatTheShellAndTheUserPass) {
    const std::string simulate(winapp::text::kSimulateLinuxOnly);
    const Case cases[] = {
        {{}, "", "", false, ""},
        {{"C:\\Users\\工程师\\传送带.wpg"}, "C:\\Users\\工程师\\传送带.wpg", "", false, ""},
        {{"--settings", "D:\\bench\\line2.ini", "a.wpg"}, "a.wpg", "D:\\bench\\line2.ini", false, ""},
        {{"--settings=line2.INI"}, "", "line2.INI", false, ""},
        {{"-h"}, "", "", true, ""},
        {{"a.wpg", "b.wpg", "--help"}, "", "", true, ""},  // help answers whatever else is there
        {{"/?"}, "", "", true, ""},
        {{"--simulate"}, "", "", false, simulate},
        {{"--sim-args=--fault silent", "a.wpg"}, "", "", false, simulate},
        {{"a.wpg", "b.wpg"}, "", "", false, "one program file at a time"},
        {{"--settings"}, "", "", false, "--settings needs a file name"},
        {{"--settings", "line2.txt"}, "", "", false, "the settings file must be named *.ini: line2.txt"},
        {{"--settings", ".ini"}, "", "", false, "the settings file must be named *.ini: .ini"},
        {{"--verbose"}, "", "", false, "unknown option: --verbose"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
        const winapp::ParsedOptions parsed = winapp::parseOptions(c.arguments);
        if (!c.error.empty()) {
            EXPECT_FALSE(parsed.options.has_value()) << shown;
            EXPECT_EQ(parsed.error, c.error) << shown;
            continue;
        }
        ASSERT_TRUE(parsed.options.has_value()) << shown << ": " << parsed.error;
        EXPECT_EQ(parsed.options->programFile, c.programFile) << shown;
        EXPECT_EQ(parsed.options->settingsPath, c.settingsPath) << shown;
        EXPECT_EQ(parsed.options->help, c.help) << shown;
    }
}

}  // namespace
