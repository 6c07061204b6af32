// plcburn write: burns a program file into the PLC, as the window's write button does.
#include <memory>

#include "cli/command.h"
#include "cli/serial_session.h"
#include "cli/settings_option.h"
#include "download/write_program.h"

namespace cli {

namespace {

int runWrite(std::span<const std::string_view> args, const CommandIo& io);

const Command kWrite{"write",
                     "FILE (--port DEV | --simulate) [--settings INI] [--model N] [--yes] [--trace FILE] "
                     "[--framing 8E1]",
                     "translate a program file and burn it into the PLC's flash", runWrite};

int exitStatusOf(download::WriteResult result) {
    switch (result) {
        case download::WriteResult::Started: return kExitOk;
        case download::WriteResult::Unsupported: return kExitUnsupported;
        case download::WriteResult::LinkFailed: return kExitLink;
        default: return kExitRefused;
    }
}

int runWrite(std::span<const std::string_view> args, const CommandIo& io) {
    SerialOptions options;
    std::vector<std::string_view> rest;
    std::string error;
    if (!parseSerialOptions(args, options, rest, error) || rest.size() != 1) {
        if (!error.empty()) std::fprintf(io.err, "plcburn write: %s\n", error.c_str());
        std::fputs(kSerialOptionsHelp, io.err);
        std::fputs("  --settings INI     PLC set-up from a plc_sys.ini file (default: a first start's)\n"
                   "  --yes              do not wait for Enter at the power-cycle prompt\n",
                   io.err);
        return usageError(kWrite, io);
    }
    const auto settingsPath =
        options.settingsPath.empty() ? std::nullopt : std::optional<std::string_view>(options.settingsPath);
    auto positions = positionsFromSettings(settingsPath, "write", io.err);
    if (!positions) return kExitUsage;
    if (options.model >= 0) {
        positions->model = options.model;
        plc::applyModelRule(*positions);
    }
    options.model = positions->model;

    TerminalView view(io.err, options.assumeYes);
    auto session = std::make_unique<download::ProgramSession>();
    download::WriteResult result = download::WriteResult::Started;
    const int status = runExchange(options, view, [&](download::PlcLink& link, const std::string& port) {
        result = download::OnWriteProgram(*session, link, {std::string(rest[0]), *positions, port}, view, view);
    });
    return result == download::WriteResult::Started ? status : exitStatusOf(result);
}

}  // namespace

const Command& writeCommand() { return kWrite; }

}  // namespace cli
