// The Windows window's own texts beyond the system's: the boxes' button, and its command line (English,
// as the command line's are).
#pragma once

#include <string_view>

namespace winapp::text {

// The OK button of every box, as the system's texts name it ("点击本框中的[确定]").
inline constexpr std::string_view kOkButton = "确定";

inline constexpr std::string_view kProgramName = "plcburn-gui";
inline constexpr std::string_view kUsage =
    "Usage: plcburn-gui [--settings FILE.ini] [FILE.wpg]\n"
    "\n"
    "The main window: open a *.wpg program, choose the PLC set-up, write it into the PLC, run, stop.\n"
    "\n"
    "  FILE.wpg               A program file to open.\n"
    "  --settings FILE.ini   Read and write this settings file instead of the window's plc_sys.ini.\n"
    "  -h, --help              Show this text.";
inline constexpr std::string_view kSimulateLinuxOnly =
    "--simulate needs the Linux build of plcburn-gui: plcsim, the simulated PLC, is a Linux program.\n"
    "On Windows the window writes into a PLC on a COM port.";
inline constexpr std::string_view kUnknownOption = "unknown option: ";
inline constexpr std::string_view kSettingsNeedsFile = "--settings needs a file name";
inline constexpr std::string_view kSettingsNotIni = "the settings file must be named *.ini: ";
inline constexpr std::string_view kOneProgramFile = "one program file at a time";
inline constexpr std::string_view kSeeHelp = "plcburn-gui --help lists the options.";

}  // namespace winapp::text
