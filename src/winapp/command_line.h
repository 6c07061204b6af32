// plcburn-gui.exe's command line: the arguments as UTF-8 text, without the program's name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace winapp {

struct GuiOptions {
    std::string settingsPath;  // empty: the window's plc_sys.ini
    std::string programFile;   // opened once the window shows, as the open command would
    bool help = false;
};

struct ParsedOptions {
    std::optional<GuiOptions> options;
    std::string error;  // why there are none, for a box
};

ParsedOptions parseOptions(const std::vector<std::string>& arguments);

// Exit statuses of plcburn-gui.exe, as the Linux window's.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;

}  // namespace winapp
