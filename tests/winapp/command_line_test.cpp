// plcburn-gui.exe's command line, as the Windows build parses it: the window cases' command lines
// (tests/support/window_cases.h), with what a double-clicked file and a user at a prompt pass.
#include "winapp/command_line.h"

#include <gtest/gtest.h>

#include "support/window_cases.h"

namespace {

TEST(GuiCommandLine, TheWindowCasesCommandLines) {
    wpgtest::runOptionsCases([](std::span<const std::string> arguments) {
        return winapp::parseOptions(std::vector<std::string>(arguments.begin(), arguments.end()));
    }, true);
}

// The usage box names what this window takes.
TEST(GuiCommandLine, UsageLeavesTheSimulatedPlcOut) {
    const std::string usage = winapp::usageText();
    EXPECT_NE(usage.find("--settings"), std::string::npos) << usage;
    EXPECT_EQ(usage.find("--simulate"), std::string::npos) << usage;
}

}  // namespace
