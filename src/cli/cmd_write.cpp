// plcburn write: burns a program file into the PLC, as the window's write button does.
#include <array>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/image_digest.h"
#include "cli/json_object.h"
#include "cli/offline_session.h"
#include "cli/print.h"
#include "cli/production.h"
#include "cli/program_file_reason.h"
#include "cli/serial_session.h"
#include "cli/settings_option.h"
#include "cli/translation_lines.h"
#include "host/terminal.h"

namespace cli {

namespace {

int runWrite(std::span<const std::string_view> args, const CommandIo& io);

// clang-format off
constexpr auto kOptions = joinRows(kPlcOptions, std::array{
    settingsOption<SerialOptions>(), modelOption<SerialOptions>(), kYesOption, kRunOption, kTimeoutOption, kTraceOption,
    kLogOption, kRepeatOption, kCountOption, kFramingOption, kSerialJsonOption, kSerialQuietOption,
    kSerialVerboseOption,
});
// clang-format on
constexpr auto kOptionInfos = infosOf(kOptions);
static_assert(namesAreUnique(kOptionInfos));

constexpr std::string_view kAutomaticMode =
    "automatic mode (--repeat): each port runs a loop of its own. After a burn plcburn reads the PLC's status "
    "every 250 ms; once nothing has answered for 1 s the PLC counts as taken away, and the port waits, as long "
    "as it takes, for the next PLC's loader: connect the PLC and switch it on. A PLC that stays connected is "
    "never burnt twice in a row. The power-cycle prompt comes once, at the start; then the waiting line on "
    "each port says what to do, with its tally (12 burnt, 1 failed). The PLCs are numbered per port, in the "
    "burn log's lines (unit) and in --json (an object per PLC, then a tally per port); a failure rings the "
    "terminal's bell. Ctrl-C between PLCs ends the loop with the tally, exit 0 when no PLC failed, else 4; "
    "during a burn it stops that burn, as without --repeat, and ends the loop. Every PLC gets the program the "
    "file held at the start: a file saved meanwhile as another program ends the run, refused (exit 1).";
static_assert(kProbeInterval == std::chrono::milliseconds(250) && kGoneAfter == std::chrono::seconds(1),
              "the help names the probe's pace and the silence that tells a PLC has gone");

const Command kWrite{.name = "write",
                     .usage = kWriteUsage,
                     .summary = "translate a program file and burn it into the PLC's flash",
                     .run = runWrite,
                     .options = kOptionInfos,
                     .operands = ValueKind::Program,
                     .notes = kAutomaticMode};

// Prints what refused the program, as the exchange would; the English line says why.
int refusalStatus(session::WriteResult result, std::string_view file, const session::Session& session,
                  const CommandIo& io) {
    if (result == session::WriteResult::Unsupported) {
        printUnsupportedLines(io.err, session);
        printFormatted(io.err, "%s\n", explainRefusal(result).c_str());
        return kExitUnsupported;
    }
    printRefusalLine(io.err, session);
    const std::string why =
        result == session::WriteResult::FileRefused ? explainFileRefusal(file, session) : explainRefusal(result);
    if (!why.empty()) printFormatted(io.err, "%s\n", why.c_str());
    return kExitRefused;
}

// The file is read and translated once before any simulator starts or port opens: a program that cannot
// be burnt is refused once, without touching a PLC. The image it makes is the one every PLC of the run
// gets: `checkedImage` is its digest.
std::optional<int> checkProgram(const SerialOptions& options, session::SettingsStore& store, const CommandIo& io,
                                std::string& checkedImage) {
    OfflineSession check(store, io.err);
    if (options.model) check->overrideModel(*options.model);
    check->setPathText(options.programFile);
    const session::WriteResult result = check->prepareDownload();
    if (result == session::WriteResult::Ready) {
        checkedImage = imageSha256(check->codeImage());
        return std::nullopt;
    }
    const int status = refusalStatus(result, options.programFile, *check, io);
    // --json still gives one object per PLC that was to be written; none of them was touched.
    if (!options.json) return status;
    const std::vector<std::string> ports = options.simulate ? std::vector<std::string>{""} : options.ports;
    for (const std::string& port : ports) {
        JsonObject json;
        json.add("port", port).add("outcome", statusName(status)).add("exit_status", std::int64_t{status});
        printFormatted(io.out, "%s\n", json.text().c_str());
    }
    return status;
}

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
    if (!options.assumeYes && !host::haveTerminal()) {
        print(io.err,
              "plcburn write: no terminal to answer the power-cycle prompt on; give --yes and switch "
              "the PLC off and on when the write begins\n");
        return kExitUsage;
    }
    std::string checkedImage;
    if (const std::optional<int> refused = checkProgram(options, *store, io, checkedImage)) return *refused;

    // Each PLC's write reads the file again, as the window's button does; the run burns nothing but the
    // image checked at its start. A file saved again meanwhile (an automatic run lasts a shift) would
    // otherwise give the line's PLCs two different programs, each logged as burnt.
    return runSerialCommand(options, *store, io.err, [&](session::Session& session) {
        session.setPathText(std::string(rest[0]));
        const session::WriteResult prepared = session.prepareDownload();
        // The file changed since the check, into one that is refused.
        if (prepared != session::WriteResult::Ready) return refusalStatus(prepared, options.programFile, session, io);
        const std::string image = imageSha256(session.codeImage());
        if (image != checkedImage) {
            printFormatted(io.err,
                           "plcburn write: %s has changed since plcburn read it first (its image's sha256 was %s, "
                           "now %s); nothing was written to the PLC on %s. Every PLC of a run gets the same program: "
                           "start plcburn again to burn the new one.\n",
                           options.programFile.c_str(), checkedImage.c_str(), image.c_str(),
                           session.linkPort().c_str());
            return kExitRefused;
        }
        // Running, or ended already by the link, whose outcome ends the exchange.
        session.startPreparedDownload();
        return kExchangeRunning;
    });
}

}  // namespace

const Command& writeCommand() { return kWrite; }

}  // namespace cli
