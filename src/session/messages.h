// The texts the session's commands show beyond those of the rooms they call.
#pragma once

#include <string_view>

namespace session::text {

// The file-information label after a successful open: the file's name, its size in bytes, the item count.
inline constexpr std::string_view kFileInfo = "文件名:%s 文件大小:%d 代码量:%d";
// The information line after a successful open.
inline constexpr std::string_view kCodeAmount = "PLC代码量为:%d";
// The file-information label when the file kept in the settings is gone at start-up.
inline constexpr std::string_view kFileNotFound = "未找到文件!";
// The write command, before anything is sent (with download::text::kNoFile when no file is open).
inline constexpr std::string_view kBusy = "正在烧写中,请稍等!";
inline constexpr std::string_view kNoModel = "请选择PLC型号!";
inline constexpr std::string_view kFileSize = "PLC文件大小为:%d";

// The suffix of a program file, in any case (the open-file dialog's default, what a drop must carry).
inline constexpr std::string_view kProgramFileSuffix = "wpg";
// After a port kept from the last start that is no longer there (unplugged, or a terminal that is gone).
inline constexpr std::string_view kMissingPortMark = " (未找到)";

// The window's command line (ours, English, as the command line's are). The usage's first line and the
// description; each option's help stands in its row (window_options.h).
inline constexpr std::string_view kWindowUsage = "Usage: %s [options] [FILE.wpg]";
inline constexpr std::string_view kWindowDescription =
    "The main window: open a *.wpg program, choose the PLC set-up, write it into the PLC, run, stop.";
inline constexpr std::string_view kWindowOptionsHeading = "Options:";
inline constexpr std::string_view kWindowArgumentsHeading = "Arguments:";
inline constexpr std::string_view kWindowProgramFile = "FILE.wpg";
inline constexpr std::string_view kWindowProgramFileHelp = "A program file to open.";
inline constexpr std::string_view kHelpHelp = "Show this text.";
inline constexpr std::string_view kSettingsHelp =
    "Read and write this settings file instead of the window's plc_sys.ini.";
inline constexpr std::string_view kSimulateHelp =
    "Start the simulated PLC on a private pseudo-terminal, first in the port list.";
inline constexpr std::string_view kSimArgsHelp = "More options for the simulated PLC (faults; see plcsim --help).";
// Why a command line is refused.
inline constexpr std::string_view kUnknownOption = "unknown option: %s";
inline constexpr std::string_view kOptionNeedsValue = "%s needs %s";
inline constexpr std::string_view kSettingsNotIni = "the settings file must be named *.ini: %s";
inline constexpr std::string_view kOneProgramFile = "one program file at a time";
inline constexpr std::string_view kSimArgsWithoutSimulate = "--sim-args goes with --simulate";
inline constexpr std::string_view kSimulateLinuxOnly =
    "--simulate needs the Linux build of plcburn-gui: plcsim, the simulated PLC, is a Linux program.\n"
    "On Windows the window writes into a PLC on a COM port.";
inline constexpr std::string_view kSeeHelp = "plcburn-gui --help lists the options.";

// The information line at start-up when the settings file is there but was not read (ours, English):
// the file's name, why, then the backup's full path.
inline constexpr std::string_view kSettingsRefused =
    "%s not read (%s): the defaults are shown, and the file stays untouched until you change a choice; "
    "it is then kept as %s.";
// The same when the backup's name is taken, so the file cannot be moved aside.
inline constexpr std::string_view kSettingsRefusedBackupTaken =
    "%s not read (%s): the defaults are shown, and no choice is saved while %s exists, so that the file is "
    "not lost.";

// Beneath the information line once a download was given up because the PLC took no page (ours, English).
inline constexpr std::string_view kNoProgressNote =
    "The PLC kept answering, but no page went into its flash for %d answers: it did not take a command, or "
    "the line damages every block. Check the cable and the adapter (one that echoes, a missing termination), "
    "then write again.";
// Beneath the information line when the answers came late: the median in milliseconds, with one decimal.
inline constexpr std::string_view kSlowAnswersNote =
    "The PLC's answers came %s ms later than the line needs at the median, where a PLC takes a millisecond or two: the "
    "USB adapter holds what it receives, and every request of the burn waits for it. An FTDI adapter's "
    "latency timer is 16 ms unless lowered: on Windows, Device Manager, the port, Port Settings, Advanced, "
    "Latency Timer: 1 ms.";

}  // namespace session::text
