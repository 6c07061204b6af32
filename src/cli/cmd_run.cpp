// plcburn run: starts the PLC's program through its loader.
#include "cli/command.h"
#include "cli/serial_session.h"
#include "cli/settings_option.h"

namespace cli {

namespace {

int runRun(std::span<const std::string_view> args, const CommandIo& io);

constexpr std::string_view kOptions[] = {"--port",  "--simulate", "--sim-args", "--settings",
                                         "--model", "--timeout", "--trace",    "--framing", "--json"};

std::string optionHelp() { return serialOptionsHelp(kOptions); }

const Command kRun{"run", "(--port DEV... | --simulate) [--settings INI] [--model N] [--trace FILE] [--framing 8E1] [--json]",
                   "start the PLC's program", runRun, optionHelp};

int runRun(std::span<const std::string_view> args, const CommandIo& io) {
    SerialOptions options;
    std::vector<std::string_view> rest;
    std::string error;
    if (!parseSerialOptions(args, kOptions, options, rest, error) || !rest.empty()) {
        if (!error.empty()) std::fprintf(io.err, "plcburn run: %s\n", error.c_str());
        return usageError(kRun, io);
    }
    const auto settingsPath =
        options.settingsPath.empty() ? std::nullopt : std::optional<std::string_view>(options.settingsPath);
    const auto store = settingsStore(settingsPath, kRun.name, io.err);
    if (!store) return kExitUsage;
    options.inputs = {options.settingsPath};

    return runExchange(options, *store, io.err, [](session::Session& session) {
        session.OnRunPlc();
        return kExchangeRunning;
    });
}

}  // namespace

const Command& runCommand() { return kRun; }

}  // namespace cli
