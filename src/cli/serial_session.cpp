#include "cli/serial_session.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QEventLoop>
#include <QSerialPort>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/time.h>

#include "cli/explanations.h"
#include "cli/image_digest.h"
#include "cli/interrupt_notifier.h"
#include "cli/json_object.h"
#include "cli/trace_writer.h"
#include "settings/system_settings.h"
#include "cli/output_file.h"
#include "cli/simulator_process.h"
#include "download/qt/qt_modbus_lib.h"
#include "session/session.h"

namespace cli {

namespace {

bool parseFraming(std::string_view text, download::LineOverrides& overrides) {
    if (text.size() != 3 || text[0] != '8' || (text[2] != '1' && text[2] != '2')) return false;
    switch (text[1]) {
        case 'N': overrides.parity = QSerialPort::NoParity; break;
        case 'E': overrides.parity = QSerialPort::EvenParity; break;
        case 'O': overrides.parity = QSerialPort::OddParity; break;
        default: return false;
    }
    overrides.stopBits = text[2] == '1' ? QSerialPort::OneStop : QSerialPort::TwoStop;
    return true;
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// "12:03:04.123456 -> FF 03 07 C0 00 08 50 9A" and, for answers, the round trip in milliseconds.
int exitStatusOf(download::LinkOutcome outcome) {
    switch (outcome) {
        case download::LinkOutcome::Downloaded:
        case download::LinkOutcome::RunSent: return kExitOk;
        // Stopped by a signal: the shell's own status for it (Ctrl-C 130, SIGTERM 143, SIGHUP 129).
        case download::LinkOutcome::Stopped: return interruptSignal() != 0 ? 128 + interruptSignal() : kExitInterrupted;
        case download::LinkOutcome::DownloadFailed:
        case download::LinkOutcome::NotInLoader:
        case download::LinkOutcome::RunNoAnswer:
        case download::LinkOutcome::LinkLost: return kExitLink;
    }
    return kExitInternal;
}

}  // namespace

namespace {

bool setModel(SerialOptions& options, std::string_view v, std::string& error) {
    const std::optional<int> model = parseModelPosition(v);
    if (!model) {
        error = "--model takes 0 or 1";
        return false;
    }
    options.model = *model;
    return true;
}

bool setFraming(SerialOptions& options, std::string_view v, std::string& error) {
    std::string upper(v);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    download::LineOverrides probe;
    if (!parseFraming(upper, probe)) {
        error = "unknown framing " + std::string(v) + " (8N1, 8E1, 8O1, 8N2, 8E2 or 8O2)";
        return false;
    }
    options.framing = upper;
    return true;
}

// One row per option: it drives the parsing, the help and the suggestions for a misspelt option.
// clang-format off
const SerialOptionRow kSerialOptionRows[] = {
    {"--port",     "-p", "DEV",  "serial port (/dev/ttyUSB0, a /dev/serial/by-id/ name, a pty); default $PLCBURN_PORT",
     [](SerialOptions& o, std::string_view v, std::string&) { o.ports.emplace_back(v); return true; }},
    {"--simulate", "",   "",     "use the simulated PLC on a private pseudo-terminal instead",
     [](SerialOptions& o, std::string_view, std::string&) { o.simulate = true; return true; }},
    {"--sim-args", "",   "\"...\"", "extra plcsim options with --simulate (faults, --pace)",
     [](SerialOptions& o, std::string_view v, std::string&) { o.simulatorArguments = splitWords(v); return true; }},
    {"--settings", "",   "INI",  "PLC set-up from a plc_sys.ini file (default: a first start's)",
     [](SerialOptions& o, std::string_view v, std::string&) { o.settingsPath = v; return true; }},
    {"--model",    "",   "N",    "PLC model: 0 = 4 KiB page loader, 1 = 1 KiB page loader", setModel},
    {"--yes",      "-y", "",     "do not wait for Enter at the power-cycle prompt",
     [](SerialOptions& o, std::string_view, std::string&) { o.assumeYes = true; return true; }},
    {"--timeout",  "",   "SECONDS", "give up when the PLC's loader has not answered for this long (exit 4)",
     [](SerialOptions& o, std::string_view v, std::string& error) {
         const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), o.timeoutSeconds);
         if (ec == std::errc() && ptr == v.data() + v.size() && o.timeoutSeconds > 0) return true;
         error = "--timeout takes a number of seconds above 0";
         return false;
     }},
    {"--trace",    "",   "FILE", "write every frame, decoded, and Qt's log to FILE (- for stderr)",
     [](SerialOptions& o, std::string_view v, std::string&) { o.tracePath = v; return true; }},
    {"--framing",  "",   "8E1",  "serial framing (8N1, 8E1, 8O1, 8N2, 8E2, 8O2); 38400 baud always", setFraming},
    {"--run",      "",   "",     "start each PLC's program after its successful write",
     [](SerialOptions& o, std::string_view, std::string&) { o.runAfterWrite = true; return true; }},
    {"--json",     "",   "",     "print one JSON object with the outcome and the figures on stdout",
     [](SerialOptions& o, std::string_view, std::string&) { o.json = true; return true; }},
};
// clang-format on

// How many single-character edits turn one text into the other, for "did you mean".
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

const SerialOptionRow* findRow(std::string_view name, std::span<const std::string_view> taken) {
    for (const auto& row : kSerialOptionRows) {
        if (name != row.name && (row.shortName.empty() || name != row.shortName)) continue;
        for (const auto t : taken)
            if (t == row.name) return &row;
    }
    return nullptr;
}

std::string unknownOption(std::string_view arg, std::span<const std::string_view> taken) {
    for (const auto& row : kSerialOptionRows)
        if (arg == row.name || arg == row.shortName) return "this command does not take " + std::string(arg);
    std::string_view best;
    std::size_t bestDistance = 3;
    for (const auto t : taken) {
        const std::size_t d = editDistance(arg, t);
        if (d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    std::string text = "unknown option " + std::string(arg);
    if (!best.empty()) text += "; did you mean " + std::string(best) + "?";
    return text;
}

}  // namespace

std::optional<int> parseModelPosition(std::string_view text) {
    int model = -1;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), model);
    if (ec != std::errc() || ptr != text.data() + text.size() || model < 0 || model > 1) return std::nullopt;
    return model;
}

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
    std::fprintf(out, "wrote %u bytes to %s in %.2f s (%.0f B/s, %u resent)\n", f.totalBytes, f.port.c_str(),
                 f.seconds, rate, f.resends);
}

std::string serialOptionsHelp(std::span<const std::string_view> taken) {
    std::string help;
    for (const auto t : taken) {
        const SerialOptionRow* row = findRow(t, taken);
        if (row == nullptr) continue;
        std::string left = "  " + (row->shortName.empty() ? std::string("    ") : std::string(row->shortName) + ", ");
        left += std::string(row->name);
        if (!row->value.empty()) left += " " + std::string(row->value);
        left.resize(std::max<std::size_t>(left.size() + 1, 24), ' ');
        help += wrapText(row->help, left, 24);
    }
    return help;
}

bool parseSerialOptions(std::span<const std::string_view> args, std::span<const std::string_view> taken,
                        SerialOptions& options, std::vector<std::string_view>& rest, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (optionsEnded || !arg.starts_with("-") || arg == "-") {
            rest.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string_view> inlineValue;
        if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
            inlineValue = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        const SerialOptionRow* row = findRow(arg, taken);
        if (row == nullptr) {
            error = unknownOption(arg, taken);
            return false;
        }
        std::string_view value;
        if (!row->value.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = std::string(arg) + " needs a value";
                return false;
            }
        } else if (inlineValue) {
            error = std::string(arg) + " takes no value";
            return false;
        }
        if (!row->apply(options, value, error)) return false;
    }
    if (options.ports.empty() && !options.simulate) {
        if (const char* fromEnvironment = std::getenv("PLCBURN_PORT"); fromEnvironment != nullptr)
            options.ports.emplace_back(fromEnvironment);
    }
    if (options.simulate == !options.ports.empty()) {
        error = options.simulate ? "give either --port DEV or --simulate, not both"
                                 : "give the port with --port DEV (or $PLCBURN_PORT), or use --simulate";
        return false;
    }
    return true;
}

namespace {

// One PLC on one port: its own link, session and row of progress, all on the one event loop.
struct Station {
    Station(ProgressBoard& board, int row, std::string portName, bool assumeYes, session::SettingsStore& store)
        : port(std::move(portName)), view(board, row, port, assumeYes), session(modbus, view, view, store) {}

    std::string port;
    download::QtModbusLib modbus;
    TerminalView view;
    session::Session session;
    int status = kExchangeRunning;  // the exit status once it is done
    bool runAfterWrite = false;
    bool running = false;  // the run command follows a successful write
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

// Qt logs from anywhere in the process; its lines belong in the trace and never on the terminal. The
// handler is process-wide, so what it needs is reachable from here while an exchange runs.
struct QtLogRoute {
    TraceWriter* trace = nullptr;
    download::QtModbusLib* onlyLink = nullptr;  // the damaged-answer notes are told apart only with one link
};
QtLogRoute g_qtLog;

void routeQtMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    const std::string text = message.toStdString();
    if (g_qtLog.onlyLink != nullptr && text.find("wrong CRC") != std::string::npos) g_qtLog.onlyLink->noteDamagedAnswer();
    if (g_qtLog.trace != nullptr) g_qtLog.trace->qtMessage(context.category != nullptr ? context.category : "qt", text);
}

bool waitingForLoader(download::LinkState state) {
    using download::LinkState;
    return state == LinkState::Wait4kLoader || state == LinkState::Wait1kLoader ||
           state == LinkState::RunWait4kLoader || state == LinkState::RunWait1kLoader;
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
    std::vector<std::string> ports = options.ports;
    if (options.simulate) {
        // The model decides which loader the simulated PLC plays.
        int model = options.model;
        if (model == kModelNotGiven) model = store.load().value_or(settings::defaultSettings()).positions.model;
        std::vector<std::string> simArgs = {"--protocol", model == download::kModel4k ? "4k" : "1k"};
        simArgs.insert(simArgs.end(), options.simulatorArguments.begin(), options.simulatorArguments.end());
        std::string error;
        const std::string port = simulator.start(simArgs, error);
        if (port.empty()) {
            std::fprintf(err, "plcburn: %s\n", error.c_str());
            return kExitLink;
        }
        std::fprintf(err, "plcburn: simulated PLC on %s\n", port.c_str());
        ports = {port};
    }

    ProgressBoard board(err, static_cast<int>(ports.size()));
    std::vector<std::unique_ptr<Station>> stations;
    download::LineOverrides overrides;
    parseFraming(options.framing, overrides);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        // One prompt for all: the PLCs are switched off and on together.
        const bool assumeYes = options.assumeYes || i > 0;
        auto station = std::make_unique<Station>(board, static_cast<int>(i), ports[i], assumeYes, store);
        station->session.loadSettings();
        if (options.model != kModelNotGiven) station->session.overrideModel(options.model);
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
    if (trace) {
        std::string portList;
        for (const auto& p : ports) portList += " " + p;
        const std::string model = std::to_string(stations.front()->session.selections().positions.model);
        trace->line("plcburn", std::string("plcburn ") + PLCBURN_VERSION + ", ports" + portList + ", framing " +
                                   options.framing + " at 38400 baud, model " + model +
                                   (options.inputs.empty() || options.inputs[0].empty() ? std::string()
                                                                                       : ", file " + options.inputs[0]));
        QLoggingCategory::setFilterRules("qt.modbus*=true");
    }
    g_qtLog = {trace ? &*trace : nullptr, stations.size() == 1 ? &stations.front()->modbus : nullptr};
    qInstallMessageHandler(routeQtMessage);
    for (auto& owned : stations) {
        Station& station = *owned;
        station.modbus.setTrace([&station, &trace](const download::TraceFrame& frame) {
            if (!frame.isRequest && frame.kind == download::AnswerKind::Exception) ++station.refused;
            if (!frame.isRequest && (frame.kind == download::AnswerKind::Silent ||
                                     frame.kind == download::AnswerKind::Damaged))
                ++station.unanswered;
            if (trace) trace->frame(station.port, frame);
        });
        if (trace) station.view.onDecision = [&station, &trace](std::string_view what) { trace->line(station.port, what); };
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
                QMetaObject::invokeMethod(&app, [&station] { station.session.OnRunPlc(); }, Qt::QueuedConnection);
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
    stopOnInterrupt([&stations] {
        for (auto& station : stations) station->session.OnStopOperation();
    });

    for (auto& owned : stations) {
        Station& station = *owned;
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
    if (trace && stations.front()->session.codeImage().count > 0) {
        const codegen::CodeImage& image = stations.front()->session.codeImage();
        trace->line("plcburn", "image " + std::to_string(image.count * 4) + " bytes (" + std::to_string(image.count) +
                                   " items), sha256 " + imageSha256(image));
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
            std::fprintf(err, "%s\n", explainTimeout(station.port, options.timeoutSeconds, station.unanswered,
                                                     station.refused).c_str());
        else if (station.view.outcome())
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
