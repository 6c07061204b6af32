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

// F1 in either window: no user guide is there, or the system would not show the one there is.
inline constexpr std::string_view kGuideMissing = "找不到使用说明!";
inline constexpr std::string_view kGuideNotOpened = "无法打开使用说明!";
// Beneath them (ours, English). The user's guide, the other, then the folders looked in, with the
// separator between them, or the words for none when the system does not say where the program is.
#ifdef _WIN32
inline constexpr std::string_view kGuideMissingReason =
    "Neither %s nor %s is in %s. The user guides come with plcburn, in the docs folder beside it: install "
    "plcburn again, or unpack the whole zip.";
#else
inline constexpr std::string_view kGuideMissingReason =
    "Neither %s nor %s is in %s. The user guides come with plcburn: install its package again.";
#endif
inline constexpr std::string_view kGuideFolderSeparator = " or ";
inline constexpr std::string_view kGuideNoFolder = "plcburn's folder, which the system does not name";
// The guide's file.
inline constexpr std::string_view kGuideNotOpenedReason =
    "%s is there, but no program on this computer shows it: install a web browser, or open the file in one.";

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

// Why a port would not open (ours, English; session/port_failure.cpp fills them in). Each names the port
// first. A window's user hears of the port list, the adapter and its driver; the command line's of the
// commands that help. `Who` is the program that holds a port, when the system tells.
#ifdef _WIN32
inline constexpr std::string_view kUnknownHolder = "a terminal program, the PLC maker's tool, another plcburn";
inline constexpr std::string_view kWindowPortMissing =
    "%s is not on this computer: is the adapter plugged in, and its driver installed? The port list shows the "
    "ports there are now; the Device Manager shows each under \"Ports (COM & LPT)\" with its COM number.";
inline constexpr std::string_view kCommandLinePortMissing =
    "%s does not exist: is the adapter plugged in? 'plcburn ports' lists the serial ports this machine has; the "
    "Device Manager shows each under \"Ports (COM & LPT)\" with its COM number.";
#else
inline constexpr std::string_view kUnknownHolder = "a terminal program, ModemManager, another plcburn";
inline constexpr std::string_view kWindowPortMissing =
    "%s is not on this computer: is the adapter plugged in? The port list shows the serial ports there are "
    "now; choose the adapter's port there.";
inline constexpr std::string_view kCommandLinePortMissing =
    "%s does not exist: is the adapter plugged in? 'plcburn ports' lists the serial ports this machine has; "
    "/dev/serial/by-id/ names each USB adapter.";
#endif
inline constexpr std::string_view kWindowNoPort =
    "No serial port is chosen: choose the adapter's port in the port list.";
inline constexpr std::string_view kCommandLineNoPort = "no serial port is given: name it with --port.";
// The port, then the holder (kUnknownHolder when the system does not tell).
inline constexpr std::string_view kWindowPortInUse = "%s is in use by another program (%s): close it, then try again.";
inline constexpr std::string_view kCommandLinePortInUse =
    "%s is in use by another program (%s): close it and try again.";
// The port, then the group that owns it.
inline constexpr std::string_view kWindowJoinGroup =
    "You may not use %s: it belongs to the group %s, which your user is not in. Ask the administrator to add "
    "you to it, then log out and in again.";
inline constexpr std::string_view kCommandLineJoinGroup =
    "permission denied on %s: join the group that owns it (%s): sudo usermod -aG %s $USER, then log out and in "
    "again.";
// The port, then its permissions as 'ls -l' shows them (then the port again, for the command).
inline constexpr std::string_view kWindowOwnerMayChangeMode =
    "You may not use %s: it is yours, but its permissions (%s) forbid reading and writing it. Give yourself "
    "read and write permission on it, then try again.";
inline constexpr std::string_view kCommandLineOwnerMayChangeMode =
    "permission denied on %s: it is yours, but its permissions (%s) forbid reading and writing: chmod u+rw %s.";
// The port, its permissions, then the group an administrator should give it to (twice on the command line).
inline constexpr std::string_view kWindowAdministratorMustGrant =
    "You may not use %s: its permissions (%s) let no group read and write it. Ask the administrator to give it "
    "to the group %s.";
inline constexpr std::string_view kCommandLineAdministratorMustGrant =
    "permission denied on %s: its permissions (%s) let no group read and write it, so joining a group would not "
    "help: ask the administrator to give it to the group %s (a udev rule with GROUP=\"%s\", MODE=\"0660\").";
// The port, then the system's words.
inline constexpr std::string_view kWindowAccessDenied =
    "You may not use %s (%s). Ask the administrator to let you use it.";
inline constexpr std::string_view kCommandLineAccessDenied = "permission denied on %s (%s).";
inline constexpr std::string_view kWindowNotSerial =
    "%s is not a serial port: choose the adapter's port in the port list.";
inline constexpr std::string_view kCommandLineNotSerial = "%s is not a serial device.";
// The port, then the system's words (or, without them, the port alone).
inline constexpr std::string_view kWindowOtherFailure =
    "%s would not open (%s). Check the adapter and its driver, then try again.";
inline constexpr std::string_view kWindowFailureUnexplained =
    "%s would not open. Check the adapter and its driver, then try again.";
inline constexpr std::string_view kCommandLineOtherFailure = "%s: %s";
inline constexpr std::string_view kCommandLineFailureUnexplained = "%s would not open.";

}  // namespace session::text
