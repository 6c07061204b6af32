// plcburn-gui's command line.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct GuiOptions {
    std::string settingsPath;  // empty: plc_sys.ini beside the program
    std::string programFile;   // opened after start-up, as the open command would
    bool simulate = false;
    std::string simulatorArguments;  // as typed: one text, split like a shell would
    bool help = false;
};

struct ParsedOptions {
    std::optional<GuiOptions> options;
    std::string error;  // why there are none
};

ParsedOptions parseOptions(std::span<const std::string_view> args);
std::string usageText();

// Exit statuses of plcburn-gui.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoSimulator = 4;

}  // namespace app
