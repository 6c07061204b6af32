#include "cli/serial_session.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSerialPort>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/time.h>

#include "cli/interrupt_notifier.h"
#include "cli/output_file.h"
#include "cli/simulator_process.h"
#include "download/qt/qt_modbus_lib.h"
#include "session/session.h"

namespace cli {

const char* const kSerialOptionsHelp =
    "  --port DEV         serial port (/dev/ttyUSB0, COM3, a pseudo-terminal)\n"
    "  --simulate         burn into the simulated PLC on a private pseudo-terminal instead\n"
    "  --sim-args \"...\"   extra plcsim options with --simulate (faults, --pace)\n"
    "  --model N          PLC model position: 0 = 4 KiB page loader, 1 = 1 KiB page loader\n"
    "  --framing 8E1      serial framing (8N1, 8E1, 8O1, 8N2, 8E2, 8O2); 38400 baud always\n"
    "  --trace FILE       write every request and answer as time-stamped hex\n";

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
download::FrameTrace traceTo(std::FILE* file) {
    return [file](const char* direction, const std::vector<std::uint8_t>& bytes, std::int64_t micros) {
        timeval now{};
        gettimeofday(&now, nullptr);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        std::fprintf(file, "%02d:%02d:%02d.%06ld %s", local.tm_hour, local.tm_min, local.tm_sec,
                     static_cast<long>(now.tv_usec), direction);
        for (auto b : bytes) std::fprintf(file, " %02X", b);
        if (direction[0] != '-') std::fprintf(file, "  (%.1f ms)", static_cast<double>(micros) / 1000.0);
        if (direction[0] == '!' && bytes.empty()) std::fprintf(file, " no answer");
        std::fputc('\n', file);
        std::fflush(file);
    };
}

int exitStatusOf(download::LinkOutcome outcome) {
    switch (outcome) {
        case download::LinkOutcome::Downloaded:
        case download::LinkOutcome::RunSent: return kExitOk;
        case download::LinkOutcome::Stopped: return kExitInterrupted;
        case download::LinkOutcome::DownloadFailed:
        case download::LinkOutcome::NotInLoader:
        case download::LinkOutcome::RunNoAnswer:
        case download::LinkOutcome::LinkLost: return kExitLink;
    }
    return kExitInternal;
}

}  // namespace

bool parseSerialOptions(std::span<const std::string_view> args, SerialOptions& options,
                        std::vector<std::string_view>& rest, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--port") {
            if (!value(v)) return false;
            options.port = v;
        } else if (arg == "--simulate") {
            options.simulate = true;
        } else if (arg == "--sim-args") {
            if (!value(v)) return false;
            options.simulatorArguments = splitWords(v);
        } else if (arg == "--trace") {
            if (!value(v)) return false;
            options.tracePath = v;
        } else if (arg == "--framing") {
            if (!value(v)) return false;
            download::LineOverrides probe;
            if (!parseFraming(v, probe)) {
                error = "unknown framing " + std::string(v);
                return false;
            }
            options.framing = v;
        } else if (arg == "--model") {
            if (!value(v)) return false;
            int model = -1;
            const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), model);
            if (ec != std::errc() || ptr != v.data() + v.size() || model < 0 || model > 1) {
                error = "--model takes 0 or 1";
                return false;
            }
            options.model = model;
        } else if (arg == "--yes") {
            options.assumeYes = true;
        } else if (arg == "--settings") {
            if (!value(v)) return false;
            options.settingsPath = v;
        } else {
            rest.push_back(arg);
        }
    }
    if (options.simulate == !options.port.empty()) {
        error = "give either --port DEV or --simulate";
        return false;
    }
    return true;
}

int runExchange(const SerialOptions& options, session::SettingsStore& store, TerminalView& view,
                const std::function<int(session::Session& session)>& start) {
    static int argc = 1;
    static char name[] = "plcburn";
    static char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    download::QtModbusLib modbus;
    session::Session session(modbus, view, view, store);
    session.loadSettings();
    if (options.model != kModelNotGiven) session.overrideModel(options.model);

    SimulatorProcess simulator;
    std::string port = options.port;
    if (options.simulate) {
        const bool is4k = session.selections().positions.model == download::kModel4k;
        std::vector<std::string> simArgs = {"--protocol", is4k ? "4k" : "1k"};
        simArgs.insert(simArgs.end(), options.simulatorArguments.begin(), options.simulatorArguments.end());
        std::string error;
        port = simulator.start(simArgs, error);
        if (port.empty()) {
            std::fprintf(stderr, "plcburn: %s\n", error.c_str());
            return kExitLink;
        }
        std::fprintf(stderr, "plcburn: simulated PLC on %s\n", port.c_str());
    }
    session.selectPort(0, port);

    download::LineOverrides overrides;
    parseFraming(options.framing, overrides);
    modbus.setLineOverrides(overrides);
    OutputFile trace;
    if (!options.tracePath.empty()) {
        std::string error;
        if (!trace.open(options.tracePath, options.inputs, error)) {
            std::fprintf(stderr, "plcburn: %s\n", error.c_str());
            return kExitOutput;
        }
        modbus.setTrace(traceTo(trace.stream()));
    }
    // The trace of a failed exchange is the one most worth keeping: it is kept whatever the outcome.
    const auto finish = [&](int status) {
        modbus.setTrace(nullptr);
        std::string error;
        if (options.tracePath.empty() || trace.commit(error)) return status;
        std::fprintf(stderr, "plcburn: %s\n", error.c_str());
        return status == kExitOk ? kExitOutput : status;
    };

    QEventLoop loop;
    view.onEnded = [&loop] { loop.quit(); };
    stopOnInterrupt([&session] { session.OnStopOperation(); });

    const int started = start(session);
    if (started != kExchangeRunning) return finish(started);
    if (!session.link().linkOpen() && !view.ended()) return finish(kExitLink);  // the port would not open
    if (!view.ended()) loop.exec();
    view.onEnded = nullptr;
    if (!view.outcome()) {
        // Only an outcome ends the loop; reaching here without one is a fault of ours, never a user's stop.
        std::fprintf(stderr, "plcburn: internal error: the exchange ended without an outcome\n");
        return finish(kExitInternal);
    }
    return finish(exitStatusOf(*view.outcome()));
}

}  // namespace cli
