// The options of the commands that talk to PLCs over a serial line, one row each; every such command
// builds its table from these rows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_table.h"
#include "download/link_trace.h"

namespace cli {

struct SerialOptions {
    std::vector<std::string> ports;  // several: the same image into every PLC at once
    bool simulate = false;
    std::vector<std::string> simulatorArguments;
    std::string tracePath;
    std::string framing = "8E1";
    bool assumeYes = false;
    std::optional<int> model;  // the settings' model when not given
    std::optional<std::string> settingsPath;
    std::string programFile;          // what write burns
    std::vector<std::string> inputs;  // files the command reads, which no output may replace
    bool json = false;                // one JSON object per port on stdout instead of the summary
    bool runAfterWrite = false;       // start each PLC after its successful write
    int timeoutSeconds = 60;          // for the loader to answer; 0: as long as the user wants
    // Once the download runs: a PLC that has not answered at all for this long is gone (a pulled cable,
    // switched off). PLCBURN_SILENCE_SECONDS shortens it for tests.
    int silenceSeconds = 30;
    std::string logPath;  // the burn log: one line per PLC and command, appended; empty: none
    Verbosity verbosity = Verbosity::Normal;
    // Automatic mode (write --repeat): PLC after PLC on each port, without a time limit for the loader.
    bool repeat = false;
    int count = 0;  // with repeat: each port ends after this many PLCs burnt; 0: at Ctrl-C
    bool timeoutGiven = false;
};

using SerialOptionRow = OptionRow<SerialOptions>;

bool addPort(SerialOptions& options, std::string_view value, std::string& error);
bool setSimulate(SerialOptions& options, std::string_view value, std::string& error);
bool setSimulatorArguments(SerialOptions& options, std::string_view value, std::string& error);
bool setAssumeYes(SerialOptions& options, std::string_view value, std::string& error);
bool setTimeout(SerialOptions& options, std::string_view value, std::string& error);
bool setTracePath(SerialOptions& options, std::string_view value, std::string& error);
bool setFraming(SerialOptions& options, std::string_view value, std::string& error);
bool setRunAfterWrite(SerialOptions& options, std::string_view value, std::string& error);
bool setLogPath(SerialOptions& options, std::string_view value, std::string& error);
bool setRepeat(SerialOptions& options, std::string_view value, std::string& error);
bool setCount(SerialOptions& options, std::string_view value, std::string& error);

// Which PLCs a command talks to is said differently on each system: ports have other names on Windows,
// and the simulated PLC (plcsim) is a Linux program, so the Windows build has no --simulate. An option
// of the Linux build is named with its reason there rather than called unknown.
// clang-format off
#ifdef _WIN32
inline constexpr SerialOptionRow kPortOption{"--port", "-p", "DEV",
    "serial port (COM3; plcburn ports lists them); default $PLCBURN_PORT; repeat it for several PLCs at once",
    addPort};
inline constexpr std::array kPlcOptions{kPortOption};
inline constexpr std::string_view kWriteUsage = "FILE --port DEV... [options]";
inline constexpr std::string_view kRunUsage = "--port DEV... [options]";
inline constexpr std::string_view kNoPlcError = "give the port with --port DEV (or $PLCBURN_PORT); plcburn ports lists them";
inline constexpr std::string_view kNoSimulator =
    "is not in the Windows build: the simulated PLC (plcsim) is a Linux program; give --port COMn";
inline constexpr std::array<AbsentOption, 2> kAbsentOptions{{
    {"--simulate", kNoSimulator},
    {"--sim-args", kNoSimulator},
}};
#else
inline constexpr SerialOptionRow kPortOption{"--port", "-p", "DEV",
    "serial port (/dev/ttyUSB0, a /dev/serial/by-id/ name, a pty); default $PLCBURN_PORT; repeat it for "
    "several PLCs at once", addPort};
inline constexpr SerialOptionRow kSimulateOption{"--simulate", "", "",
    "use the simulated PLC on a private pseudo-terminal instead", setSimulate};
inline constexpr SerialOptionRow kSimArgsOption{"--sim-args", "", "\"...\"",
    "extra plcsim options with --simulate (faults, --pace)", setSimulatorArguments};
inline constexpr std::array kPlcOptions{kPortOption, kSimulateOption, kSimArgsOption};
inline constexpr std::string_view kWriteUsage = "FILE (--port DEV... | --simulate) [options]";
inline constexpr std::string_view kRunUsage = "(--port DEV... | --simulate) [options]";
inline constexpr std::string_view kNoPlcError = "give the port with --port DEV (or $PLCBURN_PORT), or use --simulate";
inline constexpr std::array<AbsentOption, 0> kAbsentOptions{};
#endif
inline constexpr SerialOptionRow kYesOption{"--yes", "-y", "",
    "do not wait for Enter at the power-cycle prompt; a PLC still running its program is waited for until "
    "it is switched off and on", setAssumeYes};
inline constexpr SerialOptionRow kTimeoutOption{"--timeout", "", "SECONDS",
    "give up when the PLC's loader has not answered for this long (exit 4); default 60, 0 waits for ever",
    setTimeout};
inline constexpr SerialOptionRow kTraceOption{"--trace", "", "FILE",
    "write every frame, decoded, to FILE (- for stderr)", setTracePath};
inline constexpr SerialOptionRow kFramingOption{"--framing", "", "8E1",
    "serial framing (8N1, 8E1, 8O1, 8N2, 8E2, 8O2); 38400 baud always", setFraming, "8N1 8E1 8O1 8N2 8E2 8O2"};
inline constexpr SerialOptionRow kRunOption{"--run", "", "",
    "start each PLC's program after its successful write", setRunAfterWrite};
inline constexpr SerialOptionRow kLogOption{"--log", "", "FILE",
    "append one JSON line per PLC to the burn log FILE (default $PLCBURN_LOG); exit 5 if it cannot be "
    "written", setLogPath};
inline constexpr SerialOptionRow kRepeatOption{"--repeat", "", "",
    "automatic mode for a production line: on each port, burn the PLC, wait until it is taken away (or "
    "switched off), then for the next one, and burn it; until Ctrl-C or --count. Exit 4 if any PLC failed",
    setRepeat, {},
    "only write repeats (write --repeat --run starts each PLC after its burn)"};
inline constexpr SerialOptionRow kCountOption{"--count", "", "N",
    "with --repeat: end each port after N PLCs burnt", setCount, {},
    "only write --repeat counts PLCs"};
inline constexpr SerialOptionRow kSerialJsonOption =
    jsonOption<SerialOptions>("print one JSON object per PLC with the outcome and the figures on stdout");
inline constexpr SerialOptionRow kSerialQuietOption =
    quietOption<SerialOptions>("print only the outcome: no progress, no hints after a success");
inline constexpr SerialOptionRow kSerialVerboseOption =
    verboseOption<SerialOptions>("also print the set-up, the image's fingerprint and the sequence's steps");
// clang-format on

// After the rows: the port from $PLCBURN_PORT when none is given, exactly one source of PLCs, no port
// twice (also under two names of one device), the burn log from $PLCBURN_LOG when none is given, and
// automatic mode's options only together and without a time limit for the loader.
bool finishSerialOptions(SerialOptions& options, std::string& error);

// The parity and stop bits of a framing such as "8E1"; false for any other text.
bool framingOverrides(std::string_view framing, download::LineOverrides& overrides);

}  // namespace cli
