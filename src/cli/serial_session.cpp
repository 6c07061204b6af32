#include "cli/serial_session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/burn_log.h"
#include "cli/explanations.h"
#include "cli/image_digest.h"
#include "cli/interrupt_notifier.h"
#include "cli/json_object.h"
#include "cli/settings_option.h"
#include "cli/trace_writer.h"
#include "download/messages.h"
#include "download/qt/qt_modbus_lib.h"
#include "host/interrupts.h"
#include "host/output_file.h"
#include "host/serial_device.h"
#include "host/simulator_process.h"
#include "session/session.h"
#include "session/simulator_protocol.h"
#include "settings/system_settings.h"

namespace cli {

namespace {

int exitStatusOf(download::LinkOutcome outcome) {
    switch (outcome) {
        case download::LinkOutcome::Downloaded:
        case download::LinkOutcome::RunSent: return kExitOk;
        // Stopped by a signal: the shell's own status for it (Ctrl-C 130, SIGTERM 143, SIGHUP 129).
        case download::LinkOutcome::Stopped:
            return host::interruptSignal() != 0 ? 128 + host::interruptSignal() : kExitInterrupted;
        case download::LinkOutcome::DownloadFailed:
        case download::LinkOutcome::PossibleRestart:
        case download::LinkOutcome::NotInLoader:
        case download::LinkOutcome::RunNoAnswer:
        case download::LinkOutcome::LinkLost:
        case download::LinkOutcome::PortFailed: return kExitLink;
    }
    return kExitInternal;
}

}  // namespace

std::string_view statusName(int status) {
    switch (status) {
        case kExitOk: return "ok";
        case kExitRefused: return "refused";
        case kExitUsage: return "usage";
        case kExitUnsupported: return "unsupported";
        case kExitLink: return "port-failed";
        case kExitOutput: return "output-failed";
        default: return status >= 128 ? "stopped" : "internal-error";
    }
}

void printSummary(std::FILE* out, const ExchangeFigures& f) {
    // The line's throughput: the wait for the loader and the erase do not count.
    const double rate = f.burnSeconds > 0 ? f.totalBytes / f.burnSeconds : 0;
    std::fprintf(out, "wrote %u bytes to %s in %.2f s (%.0f B/s, %u resent)\n", f.totalBytes, f.port.c_str(), f.seconds,
                 rate, f.resends);
}

namespace {

// What ended a wait before the PLC did.
enum class GaveUp { No, Timeout, Silence };

// One command's outcome on one PLC: the write, or the run (also the run that follows write --run).
struct CommandResult {
    std::string command;
    int status = kExchangeRunning;
    std::string outcome;  // the word --json and the log give it
    std::optional<download::LinkOutcome> linkOutcome;
    ExchangeFigures figures;
    GaveUp gaveUp = GaveUp::No;
    std::uint32_t unanswered = 0;  // in all
    std::uint32_t refused = 0;
    std::uint32_t silentRequests = 0;  // since the last answer
};

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// One PLC on one port: its own link, session and row of progress, all on the one event loop.
struct Station {
    Station(ProgressBoard& board, int row, std::string portName, bool assumeYes, Verbosity verbosity,
            session::SettingsStore& store)
        : port(std::move(portName)), view(board, row, port, assumeYes, verbosity), session(modbus, view, view, store) {}

    std::string port;
    download::QtModbusLib modbus;
    TerminalView view;
    session::Session session;
    bool runAfterWrite = false;
    bool finished = false;  // every command it was given has its outcome
    std::vector<CommandResult> results;
    std::string adapterSerial;

    // The command running now; its figures count from its own first request.
    std::string command;
    GaveUp gaveUp = GaveUp::No;
    std::uint32_t unanswered = 0;  // requests that went unanswered (silent or damaged)
    std::uint32_t refused = 0;     // requests refused with an exception
    std::uint32_t silentRequests = 0;
    std::optional<Clock::time_point> firstRequest;
    Clock::time_point waitingSince = Clock::now();
    Clock::time_point lastAnswer = Clock::now();

    int status() const { return results.empty() ? kExchangeRunning : results.back().status; }

    void begin(std::string name) {
        command = std::move(name);
        gaveUp = GaveUp::No;
        unanswered = refused = silentRequests = 0;
        firstRequest.reset();
        waitingSince = lastAnswer = Clock::now();
    }

    // The running command's outcome, with the figures it reached by now.
    CommandResult& conclude(int status, std::string outcome, std::optional<download::LinkOutcome> linkOutcome) {
        const auto now = Clock::now();
        CommandResult result{command,    status,  std::move(outcome), linkOutcome, {port}, gaveUp,
                             unanswered, refused, silentRequests};
        // The run sends no image: the bytes are the write's.
        if (command != "run") {
            result.figures.sentBytes = view.sentBytes();
            result.figures.totalBytes = view.totalBytes();
            result.figures.resends = view.resends();
            if (const auto firstBlock = view.firstBlockAt())
                result.figures.burnSeconds = secondsBetween(*firstBlock, now);
        }
        if (firstRequest) result.figures.seconds = secondsBetween(*firstRequest, now);
        results.push_back(std::move(result));
        return results.back();
    }
};

// Qt logs from anywhere in the process; its lines never reach the terminal, and the trace only with -v.
// Its warnings are read all the same, to tell a damaged answer from a silence. The handler is
// process-wide, so what it needs is reachable from here while an exchange runs.
struct QtLogRoute {
    TraceWriter* trace = nullptr;
    download::QtModbusLib* onlyLink = nullptr;  // the damaged-answer notes are told apart only with one link
};
QtLogRoute g_qtLog;

void routeQtMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    const std::string text = message.toStdString();
    if (g_qtLog.onlyLink != nullptr && text.find("wrong CRC") != std::string::npos)
        g_qtLog.onlyLink->noteDamagedAnswer();
    if (g_qtLog.trace != nullptr) g_qtLog.trace->qtMessage(context.category != nullptr ? context.category : "qt", text);
}

bool waitingForLoader(download::LinkState state) {
    using download::LinkState;
    return state == LinkState::Wait4kLoader || state == LinkState::Wait1kLoader ||
           state == LinkState::RunWait4kLoader || state == LinkState::RunWait1kLoader;
}

// The trace's header, and the first line -v prints: what this exchange works with.
std::string setupText(const SerialOptions& options, const std::vector<std::string>& ports, int model,
                      session::SettingsStore& store) {
    std::string text = ports.size() == 1 ? "port" : "ports";
    for (const auto& port : ports) text += " " + port;
    text += ", framing " + options.framing + " at 38400 baud, model " + std::to_string(model);
    if (!options.programFile.empty()) text += ", file " + options.programFile;
    text += ", " + settingsSource(options.settingsPath, store);
    return text;
}

// Only the burning states: waiting for the loader has its own limit, and after the run command silence
// means success.
bool downloading(download::LinkState state) {
    using download::LinkState;
    switch (state) {
        case LinkState::Wait4kReady:
        case LinkState::Send4kBlock:
        case LinkState::Confirm4kPage:
        case LinkState::Recheck4kPage:
        case LinkState::Send1kBlock:
        case LinkState::Confirm1kPage:
        case LinkState::Recheck1kPage:
        case LinkState::Wait1kPage: return true;
        // Every state named, so that a new one is placed here, not forgotten.
        case LinkState::Idle:
        case LinkState::Wait4kLoader:
        case LinkState::Wait1kLoader:
        case LinkState::RunWait4kLoader:
        case LinkState::RunWait1kLoader:
        case LinkState::RunCommandSent: return false;
    }
    return false;
}

const CommandResult* resultOf(const Station& station, std::string_view command) {
    for (const auto& result : station.results)
        if (result.command == command) return &result;
    return nullptr;
}

void printTable(std::FILE* out, const std::vector<std::unique_ptr<Station>>& stations, bool withRun) {
    std::fprintf(out, "%-28s %-16s %4s %9s %8s %7s%s\n", "port", "outcome", "exit", "bytes", "seconds", "resent",
                 withRun ? " run" : "");
    for (const auto& s : stations) {
        const CommandResult& first = s->results.front();
        const ExchangeFigures& f = first.figures;
        std::string run;
        if (withRun) {
            const CommandResult* ran = resultOf(*s, "run");
            run = " " + (ran != nullptr ? ran->outcome : std::string("not-started"));
        }
        std::fprintf(out, "%-28s %-16s %4d %9u %8.2f %7u%s\n", s->port.c_str(), first.outcome.c_str(), s->status(),
                     f.totalBytes, f.seconds, f.resends, run.c_str());
    }
}

// What a command's outcome on one PLC adds to the burn log and to --json.
struct ImageFacts {
    std::string programPath;  // absolute; empty for run
    std::int64_t bytes = 0;
    std::string sha256;
    int model = 0;
};

std::string logLine(const Station& station, const CommandResult& result, const ImageFacts& image) {
    JsonObject json;
    json.add("time", isoTimeNow()).add("host", hostName()).add("user", userName()).add("command", result.command);
    if (result.command != "run" && !image.programPath.empty()) {
        json.add("program", image.programPath).add("image_bytes", image.bytes);
        if (!image.sha256.empty()) json.add("sha256", image.sha256);
    }
    json.add("port", station.port);
    if (!station.adapterSerial.empty()) json.add("adapter_serial", station.adapterSerial);
    json.add("model", std::int64_t{image.model})
        .add("outcome", result.outcome)
        .add("exit_status", std::int64_t{result.status})
        .add("seconds", result.figures.seconds)
        .add("resends", std::int64_t{result.figures.resends});
    // A download that began and did not finish: where the PLC's flash stops being the program.
    if (result.figures.totalBytes > 0 && result.linkOutcome != download::LinkOutcome::Downloaded)
        json.add("stopped_at", std::int64_t{result.figures.sentBytes})
            .add("padded_bytes", std::int64_t{result.figures.totalBytes});
    return json.text();
}

}  // namespace

int runExchange(const SerialOptions& options, session::SettingsStore& store, std::FILE* err,
                const std::function<int(session::Session& session)>& start) {
    static int argc = 1;
    static char name[] = "plcburn";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    host::SimulatorProcess simulator;
    std::vector<std::unique_ptr<Station>> stations;
    // From the start, so that a signal while the simulator starts stops the exchange rather than the process;
    // the stop runs once the event loop does, when every station is there.
    stopOnInterrupt([&stations] {
        for (auto& station : stations) station->session.OnStopOperation();
    });
    std::vector<std::string> ports = options.ports;
    if (options.simulate) {
        // The model decides which loader the simulated PLC plays.
        const int model = options.model.value_or(store.load().value_or(settings::defaultSettings()).positions.model);
        const host::SimulatorSetup setup{session::simulatorProtocolFor(model), false, options.simulatorArguments};
        std::string error;
        const std::string port = simulator.start(host::simulatorArguments(setup), error);
        if (port.empty()) {
            std::fprintf(err, "plcburn: %s\n", error.c_str());
            return kExitLink;
        }
        if (options.verbosity != Verbosity::Quiet) std::fprintf(err, "plcburn: simulated PLC on %s\n", port.c_str());
        ports = {port};
    }

    // The log first: a line that must record what it burns opens nothing it could not record.
    BurnLog log;
    if (!options.logPath.empty()) {
        std::string error;
        if (!log.open(options.logPath, options.inputs, error)) {
            std::fprintf(err, "plcburn: %s\n", error.c_str());
            return kExitOutput;
        }
    }

    ProgressBoard board(err, static_cast<int>(ports.size()));
    download::LineOverrides overrides;
    framingOverrides(options.framing, overrides);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // One prompt for all: the PLCs are switched off and on together.
        const bool assumeYes = options.assumeYes || i > 0;
        auto station =
            std::make_unique<Station>(board, static_cast<int>(i), ports[i], assumeYes, options.verbosity, store);
        station->session.loadSettings();
        if (options.model) station->session.overrideModel(*options.model);
        station->session.selectPort(0, ports[i]);
        station->modbus.setLineOverrides(overrides);
        station->runAfterWrite = options.runAfterWrite;
        // Only where nobody was asked: after the prompt a PLC still running its program is the user's to cycle.
        station->view.waitForPowerCycle = options.assumeYes;
        station->begin(options.programFile.empty() ? "run" : "write");
        if (log.isOpen()) station->adapterSerial = adapterSerialNumber(ports[i]);
        if (options.simulate) station->view.onPowerCycle = [&simulator] { simulator.powerCycle(); };
        stations.push_back(std::move(station));
    }

    host::OutputFile traceFile;
    std::optional<TraceWriter> trace;
    if (options.tracePath == "-") {
        trace.emplace(err);
    } else if (!options.tracePath.empty()) {
        std::string error;
        if (!traceFile.open(options.tracePath, options.inputs, error)) {
            std::fprintf(err, "plcburn: %s\n", error.c_str());
            return kExitOutput;
        }
        trace.emplace(traceFile.stream());
    }
    const std::string setup = setupText(options, ports, stations.front()->session.selections().positions.model, store);
    // Qt's own lines repeat each frame several times over; only -v asks for them, next to ours.
    const bool qtLogInTrace = trace && options.verbosity == Verbosity::Verbose;
    if (trace) trace->line("plcburn", std::string("plcburn ") + PLCBURN_VERSION + ", " + setup);
    if (qtLogInTrace) QLoggingCategory::setFilterRules("qt.modbus*=true");
    if (options.verbosity == Verbosity::Verbose) board.printLine({}, "plcburn: " + setup);
    g_qtLog = {qtLogInTrace ? &*trace : nullptr, stations.size() == 1 ? &stations.front()->modbus : nullptr};
    qInstallMessageHandler(routeQtMessage);
    for (auto& owned : stations) {
        Station& station = *owned;
        station.modbus.setTrace([&station, &trace](const download::TraceFrame& frame) {
            const auto now = Clock::now();
            if (frame.isRequest && !station.firstRequest) station.firstRequest = now;
            if (!frame.isRequest && frame.kind == download::AnswerKind::Exception) ++station.refused;
            if (!frame.isRequest &&
                (frame.kind == download::AnswerKind::Silent || frame.kind == download::AnswerKind::Damaged))
                ++station.unanswered;
            if (!frame.isRequest && frame.kind == download::AnswerKind::Silent) ++station.silentRequests;
            if (!frame.isRequest && frame.kind != download::AnswerKind::Silent) {
                station.lastAnswer = now;
                station.silentRequests = 0;
            }
            if (trace) trace->frame(station.port, frame);
        });
        if (trace)
            station.view.onDecision = [&station, &trace](std::string_view what) { trace->line(station.port, what); };
    }

    ImageFacts image;
    if (!options.programFile.empty()) {
        std::error_code ignored;
        image.programPath = std::filesystem::absolute(options.programFile, ignored).lexically_normal().string();
    }
    bool logFailed = false;
    const auto appendToLog = [&](const Station& station, const CommandResult& result) {
        if (!log.isOpen()) return;
        const codegen::CodeImage& code = station.session.codeImage();
        if (image.sha256.empty() && code.count > 0) image.sha256 = imageSha256(code);
        image.bytes = std::int64_t{code.count} * 4;
        image.model = station.session.selections().positions.model;
        std::string error;
        if (!log.append(logLine(station, result, image), error)) {
            // Said at once and in the exit status; the PLC's own outcome is still reported below.
            board.printLine({}, "plcburn: " + error);
            logFailed = true;
        }
    };

    QEventLoop loop;
    std::size_t done = 0;
    const auto finishStation = [&](Station& station, int status, std::string outcome,
                                   std::optional<download::LinkOutcome> linkOutcome = std::nullopt) {
        if (station.finished) return;
        const CommandResult& result = station.conclude(status, std::move(outcome), linkOutcome);
        appendToLog(station, result);
        const bool runNext = result.command == "write" && station.runAfterWrite &&
                             result.linkOutcome == download::LinkOutcome::Downloaded;
        if (runNext) {
            station.begin("run");
            // Started from the event loop, not from inside the step that ended the download.
            QMetaObject::invokeMethod(
                &app, [&station] { station.session.OnRunPlc(); }, Qt::QueuedConnection);
            return;
        }
        station.finished = true;
        if (++done == stations.size()) loop.quit();
    };
    for (auto& owned : stations) {
        Station& station = *owned;
        station.view.onEnded = [&station, &finishStation] {
            const download::LinkOutcome outcome = *station.view.outcome();
            // Right under the system's text, as the port refused: nothing else happens on it.
            if (outcome == download::LinkOutcome::PortFailed)
                station.view.show({{}, explainPortFailure(station.port), common::MessageOwner::Application});
            if (station.gaveUp != GaveUp::No)
                finishStation(station, kExitLink, "timeout", outcome);
            else
                finishStation(station, exitStatusOf(outcome), std::string(outcomeName(outcome)), outcome);
        };
    }

    // While a PLC's loader keeps silent, say so and how long, and end the wait at --timeout; once the
    // download runs, end it when the PLC has gone silent.
    QTimer waitClock;
    waitClock.setInterval(500);
    QObject::connect(&waitClock, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        for (auto& owned : stations) {
            Station& station = *owned;
            const download::LinkState state = station.session.link().state();
            if (station.finished || station.gaveUp != GaveUp::No) continue;
            if (waitingForLoader(state)) {
                station.lastAnswer = now;
                const int seconds = static_cast<int>(secondsBetween(station.waitingSince, now));
                station.view.showWaiting(seconds, options.timeoutSeconds, station.unanswered, station.refused,
                                         kWaitHintAfterSeconds);
                if (options.timeoutSeconds > 0 && seconds >= options.timeoutSeconds) {
                    station.gaveUp = GaveUp::Timeout;
                    station.session.OnStopOperation();
                }
            } else if (downloading(state)) {
                station.waitingSince = now;
                const int silent = static_cast<int>(secondsBetween(station.lastAnswer, now));
                station.view.showSilence(silent, options.silenceSeconds, station.silentRequests);
                if (silent >= options.silenceSeconds) {
                    station.gaveUp = GaveUp::Silence;
                    station.session.OnStopOperation();
                }
            } else {
                station.waitingSince = station.lastAnswer = now;
            }
        }
    });
    waitClock.start();
    for (auto& owned : stations) {
        Station& station = *owned;
        if (station.finished) continue;
        if (host::exclusiveUseOverridden(station.port)) {
            // Root would open it and talk over its holder: refused as the open refuses anyone else.
            station.view.show({{}, download::text::kPortFailed, common::MessageOwner::Application});
            station.view.show({{}, explainPortFailure(station.port), common::MessageOwner::Application});
            finishStation(station, kExitLink, "port-failed");
            continue;
        }
        const int started = start(station.session);
        if (started != kExchangeRunning) {
            // A refused file is refused alike on every port: nothing is started anywhere.
            if (&station == stations.front().get()) {
                for (auto& other : stations) {
                    other->session.OnStopOperation();
                    finishStation(*other, started, std::string(statusName(started)));
                }
                break;
            }
            finishStation(station, started, std::string(statusName(started)));
        }
    }
    if (const codegen::CodeImage& code = stations.front()->session.codeImage(); code.count > 0) {
        const std::string text = "image " + std::to_string(code.count * 4) + " bytes (" + std::to_string(code.count) +
                                 " items), sha256 " + imageSha256(code);
        if (trace) trace->line("plcburn", text);
        if (options.verbosity == Verbosity::Verbose) board.printLine({}, "plcburn: " + text);
    }
    if (done < stations.size()) loop.exec();
    board.finish();

    int status = kExitOk;
    for (auto& owned : stations) {
        Station& station = *owned;
        station.modbus.setTrace(nullptr);
        if (!station.finished) {
            // Only an outcome ends a station; reaching here without one is a fault of ours, never a user's stop.
            std::fprintf(err, "plcburn: internal error: the exchange on %s ended without an outcome\n",
                         station.port.c_str());
            station.finished = true;
            station.conclude(kExitInternal, std::string(statusName(kExitInternal)), std::nullopt);
        }
        for (const CommandResult& result : station.results) {
            if (result.gaveUp == GaveUp::Timeout)
                std::fprintf(
                    err, "%s\n",
                    explainTimeout(station.port, options.timeoutSeconds, result.unanswered, result.refused).c_str());
            else if (result.gaveUp == GaveUp::Silence)
                std::fprintf(err, "%s\n",
                             explainSilence(result.figures, options.silenceSeconds, result.silentRequests).c_str());
            else if (result.linkOutcome && result.linkOutcome != download::LinkOutcome::PortFailed &&
                     (result.status != kExitOk || options.verbosity != Verbosity::Quiet))
                std::fprintf(err, "%s\n",
                             explainOutcome(*result.linkOutcome, result.figures,
                                            result.command == "write" && station.runAfterWrite)
                                 .c_str());
        }
        if (status == kExitOk || (station.status() >= 128 && status < 128)) status = station.status();
    }
    qInstallMessageHandler(nullptr);
    g_qtLog = {};
    std::string error;
    if (!options.tracePath.empty() && options.tracePath != "-" && !traceFile.commit(error)) {
        std::fprintf(err, "plcburn: %s\n", error.c_str());
        if (status == kExitOk) status = kExitOutput;
    }
    if (logFailed) {
        std::fprintf(err, "plcburn: the burn log %s lacks lines for this run (see above); the outcomes above stand\n",
                     options.logPath.c_str());
        if (status == kExitOk) status = kExitOutput;
    }

    for (auto& owned : stations) {
        Station& station = *owned;
        const CommandResult& first = station.results.front();
        const CommandResult* ran = station.runAfterWrite ? resultOf(station, "run") : nullptr;
        if (options.json) {
            const codegen::CodeImage& code = station.session.codeImage();
            const ExchangeFigures& f = first.figures;
            JsonObject json;
            json.add("port", station.port)
                .add("outcome", first.outcome)
                .add("exit_status", std::int64_t{station.status()})
                .add("image_bytes", std::int64_t{code.count} * 4)
                .add("sent_bytes", std::int64_t{f.sentBytes})
                .add("padded_bytes", std::int64_t{f.totalBytes})
                .add("resends", std::int64_t{f.resends})
                .add("seconds", f.seconds);
            if (code.count > 0) json.add("sha256", imageSha256(code));
            // write --run: the run's outcome beside the write's, in the same object.
            if (station.runAfterWrite) {
                json.add("run_outcome", ran != nullptr ? ran->outcome : std::string("not-started"));
                if (ran != nullptr)
                    json.add("run_exit_status", std::int64_t{ran->status}).add("run_seconds", ran->figures.seconds);
            }
            std::printf("%s\n", json.text().c_str());
        } else if (stations.size() == 1) {
            if (first.linkOutcome == download::LinkOutcome::Downloaded) printSummary(stdout, first.figures);
            if (ran != nullptr) {
                if (ran->status == kExitOk)
                    std::printf("started the PLC on %s in %.2f s\n", station.port.c_str(), ran->figures.seconds);
                else
                    std::printf("did not start the PLC on %s: %s\n", station.port.c_str(), ran->outcome.c_str());
            }
        }
    }
    if (!options.json && stations.size() > 1) printTable(stdout, stations, options.runAfterWrite);
    return status;
}

}  // namespace cli
