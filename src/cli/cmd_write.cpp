// plcburn write: burns a program file into the PLC, as the window's write button does.
#include "cli/command.h"
#include "cli/terminal.h"
#include "cli/serial_session.h"
#include "cli/settings_option.h"
#include "cli/translation_lines.h"

namespace cli {

namespace {

int runWrite(std::span<const std::string_view> args, const CommandIo& io);

constexpr std::string_view kOptions[] = {"--port",  "--simulate", "--sim-args", "--settings",
                                         "--model", "--yes",      "--timeout", "--trace",    "--framing", "--run", "--json"};

std::string optionHelp() { return serialOptionsHelp(kOptions); }

const Command kWrite{"write",
                     "FILE (--port DEV... | --simulate) [--settings INI] [--model N] [--yes] [--run] "
                     "[--trace FILE] [--framing 8E1] [--json]",
                     "translate a program file and burn it into the PLC's flash", runWrite, optionHelp};

int runWrite(std::span<const std::string_view> args, const CommandIo& io) {
    SerialOptions options;
    std::vector<std::string_view> rest;
    std::string error;
    if (!parseSerialOptions(args, kOptions, options, rest, error) || rest.size() != 1) {
        if (!error.empty()) std::fprintf(io.err, "plcburn write: %s\n", error.c_str());
        return usageError(kWrite, io);
    }
    const auto settingsPath =
        options.settingsPath.empty() ? std::nullopt : std::optional<std::string_view>(options.settingsPath);
    const auto store = settingsStore(settingsPath, kWrite.name, io.err);
    if (!store) return kExitUsage;
    options.inputs = {std::string(rest[0]), options.settingsPath};

    // The power-cycle prompt needs someone to answer it: refuse now rather than after opening the port.
    if (!options.assumeYes && !haveTerminal()) {
        std::fputs("plcburn write: no terminal to answer the power-cycle prompt on; give --yes and switch "
                   "the PLC off and on when the write begins\n",
                   io.err);
        return kExitUsage;
    }

    return runExchange(options, *store, io.err, [&](session::Session& session) {
        session.setPathText(std::string(rest[0]));
        const session::WriteResult result = session.OnWriteProgram();
        switch (result) {
            case session::WriteResult::Started:
            case session::WriteResult::NotStarted: return kExchangeRunning;
            case session::WriteResult::Unsupported:
                printUnsupportedLines(io.err, session);
                std::fprintf(io.err, "%s\n", explainRefusal(result).c_str());
                return kExitUnsupported;
            default: {
                printRefusalLine(io.err, session);
                const std::string why = explainRefusal(result);
                if (!why.empty()) std::fprintf(io.err, "%s\n", why.c_str());
                return kExitRefused;
            }
        }
    });
}

}  // namespace

const Command& writeCommand() { return kWrite; }

}  // namespace cli
