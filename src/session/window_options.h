// The window's command line, for both windows: one parser over one table of options, whose rows say
// where each option works. plcburn-gui on Linux also starts the simulated PLC; on Windows that option is
// refused with the reason, since plcsim is a Linux program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "session/messages.h"

namespace session {

// What a window's system offers its command line.
struct WindowPlatform {
    bool simulator;        // plcsim runs here: --simulate and --sim-args are taken
    bool namesIgnoreCase;  // file names compare in any case (line2.INI is a settings file)
    bool slashHelp;        // "/?" asks for the usage too, as Windows programs take it
};
inline constexpr WindowPlatform kLinuxWindow{true, false, false};
inline constexpr WindowPlatform kWindowsWindow{false, true, true};

enum class WindowOption : std::uint8_t { Help, Settings, Simulate, SimArgs };

struct WindowOptionRow {
    WindowOption option;
    std::string_view shortName;  // empty for none
    std::string_view name;
    std::string_view value;  // how the usage names its value; empty for a switch
    std::string_view needs;  // what a missing value is called in the refusal
    std::string_view help;
    bool needsSimulator;
};

// clang-format off
inline constexpr std::array kWindowOptions = {
    WindowOptionRow{WindowOption::Help,     "-h", "--help",     "",         "",                            text::kHelpHelp,     false},
    WindowOptionRow{WindowOption::Settings, "",   "--settings", "FILE.ini", "a file name",                 text::kSettingsHelp, false},
    WindowOptionRow{WindowOption::Simulate, "",   "--simulate", "",         "",                            text::kSimulateHelp, true},
    WindowOptionRow{WindowOption::SimArgs,  "",   "--sim-args", "\"...\"",  "the simulated PLC's options", text::kSimArgsHelp,  true},
};
// clang-format on

struct WindowOptions {
    std::string settingsPath;  // empty: the window's plc_sys.ini (settings_place.h)
    std::string programFile;   // opened once the window shows, as the open command would
    bool help = false;
    bool simulate = false;
    std::string simulatorArguments;  // as typed: one text, split like a shell would

    bool operator==(const WindowOptions&) const = default;
};

struct ParsedWindowOptions {
    std::optional<WindowOptions> options;
    std::string error;  // why there are none
};

// Two names equal but for the case of their ASCII letters, as suffixes like ".wpg" and ".ini" compare.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether `argument` asks for the usage text.
bool asksForHelp(std::string_view argument, const WindowPlatform& platform);

// `arguments` without the program's name, as UTF-8. A request for help answers whatever else is there.
ParsedWindowOptions parseWindowOptions(std::span<const std::string> arguments, const WindowPlatform& platform);

// The usage text, from the rows this platform takes; `program` names the window's executable.
std::string windowUsage(const WindowPlatform& platform, std::string_view program = "plcburn-gui");

// A path from the command line as a full one, so that the settings keep where a file is, not where the
// window was started. Unchanged when it cannot be made full, and empty for an empty one.
std::string fullPath(const std::string& path);

// Exit statuses of plcburn-gui.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoSimulator = 4;

}  // namespace session
