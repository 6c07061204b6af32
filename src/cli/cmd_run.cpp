// plcburn run: starts the PLC's program through its loader.
#include <array>

#include "cli/command.h"
#include "cli/serial_session.h"
#include "cli/settings_option.h"

namespace cli {

namespace {

int runRun(std::span<const std::string_view> args, const CommandIo& io);

// clang-format off
constexpr auto kOptions = joinRows(kPlcOptions, std::array{
    settingsOption<SerialOptions>(), modelOption<SerialOptions>(), kTimeoutOption, kTraceOption, kLogOption,
    kFramingOption, kSerialJsonOption, kSerialQuietOption, kSerialVerboseOption,
});
// clang-format on
constexpr auto kOptionInfos = infosOf(kOptions);
// Checked at compile time: a name shared by kPlcOptions and the extra rows fails the build instead
// of one row hiding the other.
static_assert(namesAreUnique(kOptionInfos));

const Command kRun{
    .name = "run", .usage = kRunUsage, .summary = "start the PLC's program", .run = runRun, .options = kOptionInfos};

int runRun(std::span<const std::string_view> args, const CommandIo& io) {
    SerialOptions options;
    std::vector<std::string_view> rest;
    std::string error;
    // run takes no operands, so any word left after the options is a usage error;
    // finishSerialOptions then checks the options taken together.
    if (!parseOptions(args, kOptions, options, rest, error) || !expectOperands(rest, 0, {}, error) ||
        !finishSerialOptions(options, error))
        return usageError(kRun, io, error);
    int settingsStatus = kExitOk;
    // An empty store means the settings could not be had, and settingsStatus already holds the
    // exit status to return.
    const auto store = settingsStore(options.settingsPath, kRun.name, io.err, settingsStatus);
    if (!store) return settingsStatus;
    options.inputs = {options.settingsPath.value_or("")};

    // The callback only asks the PLC to run; returning kExchangeRunning instead of an exit status
    // leaves the outcome to runSerialCommand.
    return runSerialCommand(options, *store, io.err, [](session::Session& session) {
        session.OnRunPlc();
        return kExchangeRunning;
    });
}

}  // namespace

const Command& runCommand() { return kRun; }

}  // namespace cli
