// plcburn run: starts the PLC's program through its loader.
#include "cli/command.h"
#include "cli/serial_session.h"

namespace cli {

namespace {

int runRun(std::span<const std::string_view> args, const CommandIo& io);

const Command kRun{"run", "(--port DEV | --simulate) [--model N] [--trace FILE] [--framing 8E1]",
                   "start the PLC's program", runRun};

// The model list's position after a first start.
constexpr int kDefaultModel = 1;

int runRun(std::span<const std::string_view> args, const CommandIo& io) {
    SerialOptions options;
    std::vector<std::string_view> rest;
    std::string error;
    if (!parseSerialOptions(args, options, rest, error) || !rest.empty()) {
        if (!error.empty()) std::fprintf(io.err, "plcburn run: %s\n", error.c_str());
        std::fputs(kSerialOptionsHelp, io.err);
        return usageError(kRun, io);
    }
    if (options.model < 0) options.model = kDefaultModel;

    TerminalView view(io.err, true);
    return runExchange(options, view, [&](download::PlcLink& link, const std::string& port) {
        link.OnRunPlc(options.model, port);
    });
}

}  // namespace

const Command& runCommand() { return kRun; }

}  // namespace cli
