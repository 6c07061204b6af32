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
#include "cli/production.h"
#include "cli/settings_option.h"
#include "cli/trace_writer.h"
#include "common/utf8_path.h"
#include "download/messages.h"
#include "host/interrupts.h"
#include "host/output_file.h"
#include "host/serial_device.h"
#include "host/simulator_process.h"
#include "host/terminal.h"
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
// log, an Exchange per port, the trace, the waiting clock; then each exchange's outcome reported. In
// automatic mode (write --repeat) each port's loop (production.h) takes every command's end and decides
// what follows; it logs and reports each PLC as its burn ends, and the end reports the tallies.
class ExchangeRun {
public:
    ExchangeRun(const SerialOptions& options, session::SettingsStore& store, std::FILE* err)
        : m_options(options), m_store(store), m_err(err) {}

    int exec(const StartCommand& start);

private:
    class PortLoop;

    // Each returns the exit status that ends the command before anything was started, if it does.
    std::optional<int> startSimulator();
    std::optional<int> openLog();
    void addExchanges();
    std::optional<int> openTrace();
    void routeOutput();
    void wire(Exchange& exchange);
    void appendToLog(const Exchange& exchange, const CommandResult& result, int unit = 0);
    void finish(Exchange& exchange, CommandEnding ending);
    void startNextWrite(Exchange& exchange);
    void reportUnit(Exchange& exchange, int unit, UnitOutcome outcome, const UnitTally& tally);
    void reportPortRefused(Exchange& exchange, const host::PortOpenError& why);
    void reportPortLost(Exchange& exchange);
    void ended(Exchange& exchange);
    PortLoop* loopOf(const Exchange& exchange) const;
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
    std::vector<std::unique_ptr<PortLoop>> m_loops;  // automatic mode: one per exchange
    host::OutputFile m_traceFile;
    std::optional<TraceWriter> m_trace;
    const StartCommand* m_start = nullptr;
    std::size_t m_done = 0;
};

// One port's automatic mode: its loop, driving the port's exchange.
class ExchangeRun::PortLoop : public UnitStation {
public:
    PortLoop(ExchangeRun& run, Exchange& onPort, plc::Loader loader)
        : exchange(onPort),
          line(*this, run.m_loop, onPort.modbus(), onPort.port(), loader,
               {run.m_options.count, run.m_options.runAfterWrite}),
          m_run(run) {}

    void startWrite() override { m_run.startNextWrite(exchange); }
    void startRun() override {
        exchange.begin("run");
        exchange.session().OnRunPlc();
    }
    bool waitingForLoader() const override { return exchange.waitingForLoader(); }
    void stopCommand() override { exchange.session().OnStopOperation(); }
    void logCommand(const CommandResult& result, int unit) override { m_run.appendToLog(exchange, result, unit); }
    void unitEnded(int unit, UnitOutcome outcome, const UnitTally& tally) override {
        m_run.reportUnit(exchange, unit, outcome, tally);
    }
    void nextUnitWanted() override {
        if (m_run.m_options.simulate) m_run.m_simulator.nextUnit();
    }
    void showWaiting(std::string text) override { exchange.view().showStanding(std::move(text)); }
    void decision(std::string_view what) override { exchange.view().linkDecision(what); }
    void portRefused(const host::PortOpenError& why) override { m_run.reportPortRefused(exchange, why); }
    void portLost() override { m_run.reportPortLost(exchange); }
    void loopEnded() override { m_run.ended(exchange); }

    Exchange& exchange;
    ProductionLine line;

private:
    ExchangeRun& m_run;
};

int ExchangeRun::exec(const StartCommand& start) {
    m_start = &start;
    // From the start, so that a signal while the simulator starts stops the exchange rather than the process;
    // the stop runs once the event loop does, when every exchange is there. In automatic mode it stops a
    // burn as without it, and ends the loop between PLCs.
    m_loop.stopOnInterrupt([this] {
        for (auto& exchange : m_exchanges) {
            if (PortLoop* loop = loopOf(*exchange))
                loop->line.stop();
            else
                exchange->session().OnStopOperation();
        }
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
    // download runs, end it when the PLC has gone silent. Automatic mode probes for the PLC just burnt
    // at each tick.
    m_loop.setTicker(m_options.repeat ? kProbeInterval : std::chrono::milliseconds(500), [this] { tick(); });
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
        // A production line asks no more after its first PLC, and waits.
        exchange->view().waitForPowerCycle = m_options.assumeYes || m_options.repeat;
        exchange->begin(m_options.programFile.empty() ? "run" : "write");
        if (m_log.isOpen()) exchange->adapterSerial = adapterSerialNumber(m_ports[i]);
        if (m_options.simulate) exchange->view().onPowerCycle = [this] { m_simulator.powerCycle(); };
        m_exchanges.push_back(std::move(exchange));
        if (m_options.repeat) {
            // The probe reads the status register of the model's loader.
            const int model = m_exchanges.back()->session().selections().positions.model;
            m_loops.push_back(
                std::make_unique<PortLoop>(*this, *m_exchanges.back(), plc::modelOrUnchosen(model).loader));
        }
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
    PortLoop* loop = loopOf(exchange);
    exchange.modbus().setTrace([this, &exchange, loop](const download::TraceFrame& frame) {
        exchange.noteFrame(frame);
        if (loop != nullptr) loop->line.frameSeen(exchange.session().link().state(), frame);
        if (m_trace) m_trace->frame(exchange.port(), frame);
    });
    if (m_trace)
        exchange.view().onDecision = [this, &exchange](std::string_view what) { m_trace->line(exchange.port(), what); };
    exchange.view().onEnded = [this, &exchange] { finish(exchange, exchange.linkEnding()); };
}

void ExchangeRun::appendToLog(const Exchange& exchange, const CommandResult& result, int unit) {
    if (!m_log.isOpen()) return;
    // Each write translates the file anew: the line names the image this PLC got.
    const codegen::CodeImage& code = exchange.session().codeImage();
    m_image.sha256 = code.count > 0 ? imageSha256(code) : std::string();
    m_image.bytes = std::int64_t{code.count} * 4;
    m_image.model = exchange.session().selections().positions.model;
    std::string error;
    if (!m_log.append(logLine(exchange, result, m_image, unit), error)) {
        // Said at once and in the exit status; the PLC's own outcome is still reported below.
        m_board->printLine({}, "plcburn: " + error);
        m_logFailed = true;
    }
}

void ExchangeRun::finish(Exchange& exchange, CommandEnding ending) {
    if (exchange.finished) return;
    const CommandResult& result = exchange.conclude(std::move(ending));
    if (PortLoop* loop = loopOf(exchange)) {
        loop->line.commandEnded(result);
        return;
    }
    appendToLog(exchange, result);
    const bool runNext =
        result.command == "write" && exchange.runAfterWrite && result.linkOutcome == download::LinkOutcome::Downloaded;
    if (runNext) {
        exchange.begin("run");
        // Started from the event loop, not from inside the step that ended the download.
        m_loop.post([&exchange] { exchange.session().OnRunPlc(); });
        return;
    }
    ended(exchange);
}

void ExchangeRun::tick() {
    const auto now = Exchange::Clock::now();
    for (auto& exchange : m_exchanges) {
        PortLoop* loop = loopOf(*exchange);
        // Between PLCs the loop's waiting line stands on the port's row instead of the loader's.
        if (loop == nullptr || loop->line.writeClockRuns())
            exchange->tick(now, {m_options.timeoutSeconds, m_options.silenceSeconds});
        if (loop != nullptr) loop->line.tick();
    }
}

void ExchangeRun::startNextWrite(Exchange& exchange) {
    exchange.forgetResults();
    exchange.begin("write");
    exchange.view().promptReplaced = true;
    const int started = (*m_start)(exchange.session());
    if (started != kExchangeRunning) finish(exchange, {started, std::string(statusName(started)), std::nullopt});
}

void ExchangeRun::reportUnit(Exchange& exchange, int unit, UnitOutcome outcome, const UnitTally& tally) {
    for (const std::string& line : explanationLines(exchange, m_options)) m_board->printLine({}, line);
    m_board->printOn(stdout, unitReport(exchange, unit, outcome, tally, m_options));
    // A technician at the line hears a failure without watching the screen.
    if (outcome == UnitOutcome::Failed && host::isRedrawableTerminal(stdout)) m_board->printOn(stdout, "\a");
}

void ExchangeRun::reportPortRefused(Exchange& exchange, const host::PortOpenError& why) {
    exchange.view().showEnding(download::text::kPortFailed, {download::LinkOutcome::PortFailed, exchange.port(), why});
}

void ExchangeRun::reportPortLost(Exchange& exchange) {
    ExchangeFigures figures;
    figures.port = exchange.port();
    m_board->printLine({}, explainOutcome(download::LinkOutcome::LinkLost, figures));
}

void ExchangeRun::ended(Exchange& exchange) {
    exchange.finished = true;
    if (++m_done == m_exchanges.size()) m_loop.quit();
}

ExchangeRun::PortLoop* ExchangeRun::loopOf(const Exchange& exchange) const {
    for (const auto& loop : m_loops)
        if (&loop->exchange == &exchange) return loop.get();
    return nullptr;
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
    std::vector<PortTally> tallies;
    for (auto& owned : m_exchanges) {
        Exchange& exchange = *owned;
        exchange.modbus().setTrace(nullptr);
        if (const PortLoop* loop = loopOf(exchange)) {
            // Each PLC's explanations came as its burn ended.
            const int loopStatus = loop->line.status();
            tallies.push_back({exchange.port(), loop->line.tally(), loopStatus});
            if (status == kExitOk || (loopStatus >= 128 && status < 128)) status = loopStatus;
            continue;
        }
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
    if (tallies.empty())
        printReport(m_exchanges, m_options);
    else
        printTallies(tallies, m_options);
    return status;
}

}  // namespace

int runSerialCommand(const SerialOptions& options, session::SettingsStore& store, std::FILE* err,
                     const StartCommand& start) {
    ExchangeRun run(options, store, err);
    return run.exec(start);
}

}  // namespace cli
