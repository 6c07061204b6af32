// plcburn write: burns a program file into the PLC, as the window's write button does.
#include <array>

#include "cli/command.h"
#include "cli/serial_session.h"
#include "cli/settings_option.h"
#include "cli/terminal.h"
#include "cli/translation_lines.h"

namespace cli {

namespace {

int runWrite(std::span<const std::string_view> args, const CommandIo& io);

// clang-format off
constexpr std::array kOptions{
    kPortOption, kSimulateOption, kSimArgsOption, settingsOption<SerialOptions>(), modelOption<SerialOptions>(),
    kYesOption, kRunOption, kTimeoutOption, kTraceOption, kFramingOption, kSerialJsonOption, kSerialQuietOption,
    kSerialVerboseOption,
};
// clang-format on
constexpr auto kOptionInfos = infosOf(kOptions);
static_assert(namesAreUnique(kOptionInfos));

const Command kWrite{"write", "FILE (--port DEV... | --simulate) [options]",
                     "translate a program file and burn it into the PLC's flash", runWrite, kOptionInfos};

int runWrite(std::span<const std::string_view> args, const CommandIo& io) {
    SerialOptions options;
    std::vector<std::string_view> rest;
    std::string error;
    if (!parseOptions(args, kOptions, options, rest, error) || !expectOperands(rest, 1, "program FILE", error) ||
        !finishSerialOptions(options, error))
        return usageError(kWrite, io, error);
    int settingsStatus = kExitOk;
    const auto store = settingsStore(options.settingsPath, kWrite.name, io.err, settingsStatus);
    if (!store) return settingsStatus;
    options.programFile = rest[0];
    options.inputs = {options.programFile, options.settingsPath.value_or("")};

    // The power-cycle prompt needs someone to answer it: refuse now rather than after opening the port.
    if (!options.assumeYes && !haveTerminal()) {
        std::fputs(
            "plcburn write: no terminal to answer the power-cycle prompt on; give --yes and switch "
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
