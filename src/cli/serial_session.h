// What plcburn's serial commands share: their options, the simulated PLC, the Qt event loop that
// drives the exchange, and the exit status of its outcome.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "cli/explanations.h"
#include "cli/terminal_view.h"
#include "session/session.h"
#include "session/settings_store.h"

namespace cli {

inline constexpr int kModelNotGiven = -2;

struct SerialOptions {
    std::vector<std::string> ports;  // several: the same image into every PLC at once
    bool simulate = false;
    std::vector<std::string> simulatorArguments;
    std::string tracePath;
    std::string framing = "8E1";
    bool assumeYes = false;
    int model = kModelNotGiven;
    std::string settingsPath;
    std::vector<std::string> inputs;  // files the command reads, which no output may replace
    bool json = false;                // one JSON object per port on stdout instead of the summary
    bool runAfterWrite = false;       // start each PLC after its successful write
    int timeoutSeconds = 0;           // 0: wait for the loader as long as the user wants
};

struct SerialOptionRow {
    std::string_view name;       // "--port"; "--port=DEV" is taken too
    std::string_view shortName;  // "-p", or empty
    std::string_view value;      // the value's name in the help; empty for a flag
    std::string_view help;
    bool (*apply)(SerialOptions& options, std::string_view value, std::string& error);
};

// Takes the options a command takes (`taken`, by long name) out of `args` and leaves the operands in
// `rest`; "--" ends the options. False with the reason in `error` for an option the command does not
// take (with a suggestion for a misspelt one), a missing value or a malformed one.
bool parseSerialOptions(std::span<const std::string_view> args, std::span<const std::string_view> taken,
                        SerialOptions& options, std::vector<std::string_view>& rest, std::string& error);

// One line on stdout after a successful write: bytes, duration, throughput, resends, port.
void printSummary(std::FILE* out, const ExchangeFigures& figures);

// The help lines of the options a command takes, in the order given, within 80 columns.
std::string serialOptionsHelp(std::span<const std::string_view> taken);

// What a command's start does: the exchange runs (wait for its outcome), or the command already ended
// with this exit status.
inline constexpr int kExchangeRunning = -1;

// The model list's position --model names: 0 (4 KiB page loader) or 1 (1 KiB); empty otherwise.
std::optional<int> parseModelPosition(std::string_view text);

// The word --json gives a command that ended before any exchange, by its exit status.
std::string_view statusName(int status);

// Sets up one session per port (its selections from `store`, the model from --model, the simulator if
// asked), lets `start` begin an exchange on each, and runs the one event loop until every exchange has
// ended or a signal stops them. Progress and the system's texts go to `err`, summaries to stdout.
// Returns 0 only when every PLC succeeded.
int runExchange(const SerialOptions& options, session::SettingsStore& store, std::FILE* err,
                const std::function<int(session::Session& session)>& start);

}  // namespace cli
