#include "cli/serial_session.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/burn_log.h"
#include "cli/event_loop.h"
#include "cli/exchange.h"
#include "cli/exchange_report.h"
#include "cli/image_digest.h"
#include "cli/print.h"
#include "cli/settings_option.h"
#include "cli/trace_writer.h"
#include "common/utf8_path.h"
#include "download/messages.h"
#include "host/interrupts.h"
#include "host/output_file.h"
#include "host/serial_device.h"
#include "host/simulator_process.h"
#include "plc/models.h"
#include "session/session.h"
#include "settings/system_settings.h"

namespace cli {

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

namespace {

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

// The program file as the burn log names it: absolute; empty for run.
std::string absoluteProgramPath(const std::string& file) {
    if (file.empty()) return {};
    std::error_code ignored;
    return common::utf8FromPath(std::filesystem::absolute(common::pathFromUtf8(file), ignored).lexically_normal());
}

using StartCommand = std::function<int(session::Session& session)>;

// One write or run on every port at once, on the one event loop: the simulated PLC if asked, the burn
// log, an Exchange per port, the trace, the waiting clock; then each exchange's outcome reported.
class ExchangeRun {
public:
    ExchangeRun(const SerialOptions& options, session::SettingsStore& store, std::FILE* err)
        : m_options(options), m_store(store), m_err(err) {}

    int exec(const StartCommand& start);

private:
    // Each returns the exit status that ends the command before anything was started, if it does.
    std::optional<int> startSimulator();
    std::optional<int> openLog();
    void addExchanges();
    std::optional<int> openTrace();
    void routeOutput();
    void wire(Exchange& exchange);
    void appendToLog(const Exchange& exchange, const CommandResult& result);
    void finish(Exchange& exchange, CommandEnding ending);
    void tick();
    void startAll(const StartCommand& start);
    void describeImage();
    int conclude();
    void fail(const std::string& error) const { printFormatted(m_err, "plcburn: %s\n", error.c_str()); }

    const SerialOptions& m_options;
    session::SettingsStore& m_store;
    std::FILE* m_err;
    // Before the exchanges: their links post to it until they are closed.
    EventLoop m_loop;
    host::SimulatorProcess m_simulator;
    std::vector<std::string> m_ports = m_options.ports;
    BurnLog m_log;
    bool m_logFailed = false;
    ImageFacts m_image;
    std::optional<ProgressBoard> m_board;
    std::vector<std::unique_ptr<Exchange>> m_exchanges;
    host::OutputFile m_traceFile;
    std::optional<TraceWriter> m_trace;
    std::size_t m_done = 0;
};

int ExchangeRun::exec(const StartCommand& start) {
    // From the start, so that a signal while the simulator starts stops the exchange rather than the process;
    // the stop runs once the event loop does, when every exchange is there.
    m_loop.stopOnInterrupt([this] {
        for (auto& exchange : m_exchanges) exchange->session().OnStopOperation();
    });
    if (const auto failed = startSimulator()) return *failed;
    // The log first: a line that must record what it burns opens nothing it could not record.
    if (const auto failed = openLog()) return *failed;
    addExchanges();
    if (const auto failed = openTrace()) return *failed;
    routeOutput();
    for (auto& exchange : m_exchanges) wire(*exchange);
    m_image.programPath = absoluteProgramPath(m_options.programFile);

    // While a PLC's loader keeps silent, say so and how long, and end the wait at --timeout; once the
    // download runs, end it when the PLC has gone silent.
    m_loop.setTicker(std::chrono::milliseconds(500), [this] { tick(); });
    startAll(start);
    describeImage();
    if (m_done < m_exchanges.size()) m_loop.run();
    m_board->finish();
    return conclude();
}

std::optional<int> ExchangeRun::startSimulator() {
    if (!m_options.simulate) return std::nullopt;
    // The model decides which loader the simulated PLC plays.
    const int model = m_options.model.value_or(m_store.load().value_or(settings::defaultSettings()).positions.model);
    const host::SimulatorSetup setup{std::string(plc::modelOrUnchosen(model).simulatorProtocol), false,
                                     m_options.simulatorArguments};
    std::string error;
    const std::string port = m_simulator.start(host::simulatorArguments(setup), error);
    if (port.empty()) {
        fail(error);
        return kExitLink;
    }
    if (m_options.verbosity != Verbosity::Quiet) printFormatted(m_err, "plcburn: simulated PLC on %s\n", port.c_str());
    m_ports = {port};
    return std::nullopt;
}

std::optional<int> ExchangeRun::openLog() {
    if (m_options.logPath.empty()) return std::nullopt;
    std::string error;
    if (m_log.open(m_options.logPath, m_options.inputs, error)) return std::nullopt;
    fail(error);
    return kExitOutput;
}

void ExchangeRun::addExchanges() {
    m_board.emplace(m_err, static_cast<int>(m_ports.size()));
    download::LineOverrides overrides;
    framingOverrides(m_options.framing, overrides);
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        // One prompt for all: the PLCs are switched off and on together.
        const bool assumeYes = m_options.assumeYes || i > 0;
        auto exchange = std::make_unique<Exchange>(m_loop, *m_board, static_cast<int>(i), m_ports[i], assumeYes,
                                                   m_options.verbosity, m_store);
        exchange->session().loadSettings();
        if (m_options.model) exchange->session().overrideModel(*m_options.model);
        exchange->session().selectPort(0, m_ports[i]);
        exchange->modbus().setLineOverrides(overrides);
        exchange->runAfterWrite = m_options.runAfterWrite;
        // Only where nobody was asked: after the prompt a PLC still running its program is the user's to cycle.
        exchange->view().waitForPowerCycle = m_options.assumeYes;
        exchange->begin(m_options.programFile.empty() ? "run" : "write");
        if (m_log.isOpen()) exchange->adapterSerial = adapterSerialNumber(m_ports[i]);
        if (m_options.simulate) exchange->view().onPowerCycle = [this] { m_simulator.powerCycle(); };
        m_exchanges.push_back(std::move(exchange));
    }
}

std::optional<int> ExchangeRun::openTrace() {
    if (m_options.tracePath == "-") {
        m_trace.emplace(m_err);
    } else if (!m_options.tracePath.empty()) {
        std::string error;
        if (!m_traceFile.open(m_options.tracePath, m_options.inputs, error)) {
            fail(error);
            return kExitOutput;
        }
        m_trace.emplace(m_traceFile.stream());
    }
    return std::nullopt;
}

void ExchangeRun::routeOutput() {
    const int model = m_exchanges.front()->session().selections().positions.model;
    const std::string setup = setupText(m_options, m_ports, model, m_store);
    if (m_trace) m_trace->line("plcburn", std::string("plcburn ") + PLCBURN_VERSION + ", " + setup);
    if (m_options.verbosity == Verbosity::Verbose) m_board->printLine({}, "plcburn: " + setup);
}

void ExchangeRun::wire(Exchange& exchange) {
    exchange.modbus().setTrace([this, &exchange](const download::TraceFrame& frame) {
        exchange.noteFrame(frame);
        if (m_trace) m_trace->frame(exchange.port(), frame);
    });
    if (m_trace)
        exchange.view().onDecision = [this, &exchange](std::string_view what) { m_trace->line(exchange.port(), what); };
    exchange.view().onEnded = [this, &exchange] { finish(exchange, exchange.linkEnding()); };
}

void ExchangeRun::appendToLog(const Exchange& exchange, const CommandResult& result) {
    if (!m_log.isOpen()) return;
    const codegen::CodeImage& code = exchange.session().codeImage();
    if (m_image.sha256.empty() && code.count > 0) m_image.sha256 = imageSha256(code);
    m_image.bytes = std::int64_t{code.count} * 4;
    m_image.model = exchange.session().selections().positions.model;
    std::string error;
    if (!m_log.append(logLine(exchange, result, m_image), error)) {
        // Said at once and in the exit status; the PLC's own outcome is still reported below.
        m_board->printLine({}, "plcburn: " + error);
        m_logFailed = true;
    }
}

void ExchangeRun::finish(Exchange& exchange, CommandEnding ending) {
    if (exchange.finished) return;
    const CommandResult& result = exchange.conclude(std::move(ending));
    appendToLog(exchange, result);
    const bool runNext =
        result.command == "write" && exchange.runAfterWrite && result.linkOutcome == download::LinkOutcome::Downloaded;
    if (runNext) {
        exchange.begin("run");
        // Started from the event loop, not from inside the step that ended the download.
        m_loop.post([&exchange] { exchange.session().OnRunPlc(); });
        return;
    }
    exchange.finished = true;
    if (++m_done == m_exchanges.size()) m_loop.quit();
}

void ExchangeRun::tick() {
    const auto now = Exchange::Clock::now();
    for (auto& exchange : m_exchanges) exchange->tick(now, {m_options.timeoutSeconds, m_options.silenceSeconds});
}

void ExchangeRun::startAll(const StartCommand& start) {
    for (auto& owned : m_exchanges) {
        Exchange& exchange = *owned;
        if (exchange.finished) continue;
        if (std::optional<host::PortOpenError> held = host::exclusiveUseOverridden(exchange.port())) {
            // Root would open it and talk over its holder: refused as the open refuses anyone else.
            exchange.view().showEnding(download::text::kPortFailed,
                                       {download::LinkOutcome::PortFailed, exchange.port(), std::move(held)});
            finish(exchange, {kExitLink, "port-failed", std::nullopt});
            continue;
        }
        const int started = start(exchange.session());
        if (started == kExchangeRunning) continue;
        // A refused file is refused alike on every port: nothing is started anywhere.
        if (&exchange == m_exchanges.front().get()) {
            for (auto& other : m_exchanges) {
                other->session().OnStopOperation();
                finish(*other, {started, std::string(statusName(started)), std::nullopt});
            }
            break;
        }
        finish(exchange, {started, std::string(statusName(started)), std::nullopt});
    }
}

void ExchangeRun::describeImage() {
    const codegen::CodeImage& code = m_exchanges.front()->session().codeImage();
    if (code.count == 0) return;
    const std::string text = "image " + std::to_string(code.count * 4) + " bytes (" + std::to_string(code.count) +
                             " items), sha256 " + imageSha256(code);
    if (m_trace) m_trace->line("plcburn", text);
    if (m_options.verbosity == Verbosity::Verbose) m_board->printLine({}, "plcburn: " + text);
}

// Every exchange's outcome explained, the trace and the log closed, the summaries printed; the exit
// status is the first failure's, a stop by a signal before any other.
int ExchangeRun::conclude() {
    int status = kExitOk;
    for (auto& owned : m_exchanges) {
        Exchange& exchange = *owned;
        exchange.modbus().setTrace(nullptr);
        if (!exchange.finished) {
            // Only an outcome ends an exchange; reaching here without one is a fault of ours, never a user's stop.
            printFormatted(m_err, "plcburn: internal error: the exchange on %s ended without an outcome\n",
                           exchange.port().c_str());
            exchange.finished = true;
            exchange.conclude({kExitInternal, std::string(statusName(kExitInternal)), std::nullopt});
        }
        printExplanations(m_err, exchange, m_options);
        if (status == kExitOk || (exchange.status() >= 128 && status < 128)) status = exchange.status();
    }
    std::string error;
    if (!m_options.tracePath.empty() && m_options.tracePath != "-" && !m_traceFile.commit(error)) {
        fail(error);
        if (status == kExitOk) status = kExitOutput;
    }
    if (m_logFailed) {
        printFormatted(m_err,
                       "plcburn: the burn log %s lacks lines for this run (see above); the outcomes above stand\n",
                       m_options.logPath.c_str());
        if (status == kExitOk) status = kExitOutput;
    }
    printReport(m_exchanges, m_options);
    return status;
}

}  // namespace

int runSerialCommand(const SerialOptions& options, session::SettingsStore& store, std::FILE* err,
                     const StartCommand& start) {
    ExchangeRun run(options, store, err);
    return run.exec(start);
}

}  // namespace cli
