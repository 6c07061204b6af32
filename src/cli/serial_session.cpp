#include "cli/serial_session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/explanations.h"
#include "cli/image_digest.h"
#include "cli/interrupt_notifier.h"
#include "cli/json_object.h"
#include "cli/output_file.h"
#include "cli/serial_device.h"
#include "cli/settings_option.h"
#include "cli/simulator_process.h"
#include "cli/trace_writer.h"
#include "download/messages.h"
#include "download/qt/qt_modbus_lib.h"
#include "session/session.h"
#include "settings/system_settings.h"

namespace cli {

namespace {

int exitStatusOf(download::LinkOutcome outcome) {
    switch (outcome) {
        case download::LinkOutcome::Downloaded:
        case download::LinkOutcome::RunSent: return kExitOk;
        // Stopped by a signal: the shell's own status for it (Ctrl-C 130, SIGTERM 143, SIGHUP 129).
        case download::LinkOutcome::Stopped: return interruptSignal() != 0 ? 128 + interruptSignal() : kExitInterrupted;
        case download::LinkOutcome::DownloadFailed:
        case download::LinkOutcome::PossibleRestart:
        case download::LinkOutcome::NotInLoader:
        case download::LinkOutcome::RunNoAnswer:
        case download::LinkOutcome::LinkLost: return kExitLink;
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
    const double rate = f.seconds > 0 ? f.totalBytes / f.seconds : 0;
    std::fprintf(out, "wrote %u bytes to %s in %.2f s (%.0f B/s, %u resent)\n", f.totalBytes, f.port.c_str(), f.seconds,
                 rate, f.resends);
}

namespace {

// One PLC on one port: its own link, session and row of progress, all on the one event loop.
struct Station {
    Station(ProgressBoard& board, int row, std::string portName, bool assumeYes, Verbosity verbosity,
            session::SettingsStore& store)
        : port(std::move(portName)), view(board, row, port, assumeYes, verbosity), session(modbus, view, view, store) {}

    std::string port;
    download::QtModbusLib modbus;
    TerminalView view;
    session::Session session;
    int status = kExchangeRunning;  // the exit status once it is done
    bool runAfterWrite = false;
    bool running = false;   // the run command follows a successful write
    bool timedOut = false;  // --timeout ended the wait for the loader
    std::string outcome;
    // Requests that went unanswered (silent or damaged) or were refused with an exception.
    std::uint32_t unanswered = 0;
    std::uint32_t refused = 0;
    std::chrono::steady_clock::time_point waitingSince = std::chrono::steady_clock::now();

    ExchangeFigures figures() const {
        return {port, view.sentBytes(), view.totalBytes(), view.resends(), view.secondsSinceFirstBlock()};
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

void printTable(std::FILE* out, const std::vector<std::unique_ptr<Station>>& stations) {
    std::fprintf(out, "%-28s %-16s %4s %9s %8s %7s\n", "port", "outcome", "exit", "bytes", "seconds", "resent");
    for (const auto& s : stations) {
        const ExchangeFigures f = s->figures();
        std::fprintf(out, "%-28s %-16s %4d %9u %8.2f %7u\n", s->port.c_str(), s->outcome.c_str(), s->status,
                     f.totalBytes, f.seconds, f.resends);
    }
}

}  // namespace

int runExchange(const SerialOptions& options, session::SettingsStore& store, std::FILE* err,
                const std::function<int(session::Session& session)>& start) {
    static int argc = 1;
    static char name[] = "plcburn";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    SimulatorProcess simulator;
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
        std::vector<std::string> simArgs = {"--protocol", model == download::kModel4k ? "4k" : "1k"};
        simArgs.insert(simArgs.end(), options.simulatorArguments.begin(), options.simulatorArguments.end());
        std::string error;
        const std::string port = simulator.start(simArgs, error);
        if (port.empty()) {
            std::fprintf(err, "plcburn: %s\n", error.c_str());
            return kExitLink;
        }
        if (options.verbosity != Verbosity::Quiet) std::fprintf(err, "plcburn: simulated PLC on %s\n", port.c_str());
        ports = {port};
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
        if (options.simulate) station->view.onPowerCycle = [&simulator] { simulator.powerCycle(); };
        stations.push_back(std::move(station));
    }

    OutputFile traceFile;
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
            if (!frame.isRequest && frame.kind == download::AnswerKind::Exception) ++station.refused;
            if (!frame.isRequest &&
                (frame.kind == download::AnswerKind::Silent || frame.kind == download::AnswerKind::Damaged))
                ++station.unanswered;
            if (trace) trace->frame(station.port, frame);
        });
        if (trace)
            station.view.onDecision = [&station, &trace](std::string_view what) { trace->line(station.port, what); };
    }

    QEventLoop loop;
    std::size_t done = 0;
    const auto finishStation = [&](Station& station, int status, std::string outcome) {
        station.status = status;
        station.outcome = std::move(outcome);
        if (++done == stations.size()) loop.quit();
    };
    for (auto& owned : stations) {
        Station& station = *owned;
        station.view.onEnded = [&station, &finishStation, &app] {
            const download::LinkOutcome outcome = *station.view.outcome();
            if (outcome == download::LinkOutcome::Downloaded && station.runAfterWrite && !station.running) {
                station.running = true;
                // Started from the event loop, not from inside the step that ended the download.
                QMetaObject::invokeMethod(
                    &app, [&station] { station.session.OnRunPlc(); }, Qt::QueuedConnection);
                return;
            }
            if (station.timedOut) {
                finishStation(station, kExitLink, "timeout");
                return;
            }
            finishStation(station, exitStatusOf(outcome), std::string(outcomeName(outcome)));
        };
    }

    // While a PLC's loader keeps silent, say so and how long, and end the wait at --timeout.
    QTimer waitClock;
    waitClock.setInterval(500);
    QObject::connect(&waitClock, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        for (auto& owned : stations) {
            Station& station = *owned;
            if (station.status != kExchangeRunning || !waitingForLoader(station.session.link().state())) {
                station.waitingSince = now;
                continue;
            }
            const int seconds = static_cast<int>(std::chrono::duration<double>(now - station.waitingSince).count());
            station.view.showWaiting(seconds, station.unanswered, station.refused, kWaitHintAfterSeconds);
            if (options.timeoutSeconds > 0 && seconds >= options.timeoutSeconds && !station.timedOut) {
                station.timedOut = true;
                station.session.OnStopOperation();
            }
        }
    });
    waitClock.start();
    for (auto& owned : stations) {
        Station& station = *owned;
        if (exclusiveUseOverridden(station.port)) {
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
                for (auto& other : stations) other->session.OnStopOperation();
                station.status = started;
                station.outcome = statusName(started);
                done = stations.size();
                break;
            }
            finishStation(station, started, std::string(statusName(started)));
        } else if (!station.session.link().linkOpen() && !station.view.ended()) {
            station.view.show({{}, explainPortFailure(station.port), common::MessageOwner::Application});
            finishStation(station, kExitLink, "port-failed");
        }
    }
    if (const codegen::CodeImage& image = stations.front()->session.codeImage(); image.count > 0) {
        const std::string text = "image " + std::to_string(image.count * 4) + " bytes (" + std::to_string(image.count) +
                                 " items), sha256 " + imageSha256(image);
        if (trace) trace->line("plcburn", text);
        if (options.verbosity == Verbosity::Verbose) board.printLine({}, "plcburn: " + text);
    }
    if (done < stations.size()) loop.exec();
    board.finish();

    int status = kExitOk;
    for (auto& owned : stations) {
        Station& station = *owned;
        station.modbus.setTrace(nullptr);
        if (station.status == kExchangeRunning) {
            // Only an outcome ends a station; reaching here without one is a fault of ours, never a user's stop.
            std::fprintf(err, "plcburn: internal error: the exchange on %s ended without an outcome\n",
                         station.port.c_str());
            station.status = kExitInternal;
            station.outcome = statusName(kExitInternal);
        }
        if (station.timedOut)
            std::fprintf(
                err, "%s\n",
                explainTimeout(station.port, options.timeoutSeconds, station.unanswered, station.refused).c_str());
        else if (station.view.outcome() && (station.status != kExitOk || options.verbosity != Verbosity::Quiet))
            std::fprintf(err, "%s\n", explainOutcome(*station.view.outcome(), station.figures()).c_str());
        if (status == kExitOk || (station.status >= 128 && status < 128)) status = station.status;
    }
    qInstallMessageHandler(nullptr);
    g_qtLog = {};
    std::string error;
    if (!options.tracePath.empty() && options.tracePath != "-" && !traceFile.commit(error)) {
        std::fprintf(err, "plcburn: %s\n", error.c_str());
        if (status == kExitOk) status = kExitOutput;
    }

    for (auto& owned : stations) {
        Station& station = *owned;
        if (options.json) {
            const codegen::CodeImage& image = station.session.codeImage();
            const ExchangeFigures f = station.figures();
            JsonObject json;
            json.add("port", station.port)
                .add("outcome", station.outcome)
                .add("exit_status", std::int64_t{station.status})
                .add("image_bytes", std::int64_t{image.count} * 4)
                .add("sent_bytes", std::int64_t{f.sentBytes})
                .add("padded_bytes", std::int64_t{f.totalBytes})
                .add("resends", std::int64_t{f.resends})
                .add("seconds", f.seconds);
            if (image.count > 0) json.add("sha256", imageSha256(image));
            std::printf("%s\n", json.text().c_str());
        } else if (stations.size() == 1 && station.view.outcome() == download::LinkOutcome::Downloaded) {
            printSummary(stdout, station.figures());
        }
    }
    if (!options.json && stations.size() > 1) printTable(stdout, stations);
    return status;
}

}  // namespace cli
