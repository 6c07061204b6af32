// plcsim: a simulated PLC on a pseudo-terminal or serial port, for testing the download against.
#include <csignal>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "plc_simulator.h"
#include "serial_line.h"

namespace {

plcsim::PlcSimulator* g_simulator = nullptr;

void onStopSignal(int) { g_simulator->requestStop(); }
void onPowerCycleSignal(int) { g_simulator->requestPowerCycle(); }
void onNextUnitSignal(int) { g_simulator->requestNextUnit(); }

void installHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// The stop, the power cycle, the next unit and a reader gone away, while `simulator` serves; nothing once it is done:
// a signal while the process exits (the parent's death signal, when the parent's end also closed the
// line) must find nothing to call, since the simulator ends with main.
void routeSignalsTo(plcsim::PlcSimulator* simulator) {
    g_simulator = simulator;
    installHandler(SIGINT, simulator != nullptr ? onStopSignal : SIG_IGN);
    installHandler(SIGTERM, simulator != nullptr ? onStopSignal : SIG_IGN);
    installHandler(SIGUSR1, simulator != nullptr ? onPowerCycleSignal : SIG_IGN);
    installHandler(SIGUSR2, simulator != nullptr ? onNextUnitSignal : SIG_IGN);
    // A parent that stops reading our output must not end the simulator in the middle of a page.
    std::signal(SIGPIPE, SIG_IGN);
}

constexpr int kUsageError = 2;

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const plcsim::ParsedCommandLine parsed = plcsim::parseCommandLine(args);
    if (!parsed.commandLine) {
        std::fprintf(stderr, "plcsim: %s\n%s", parsed.error.c_str(), plcsim::usageText().c_str());
        return kUsageError;
    }
    plcsim::CommandLine line = *parsed.commandLine;
    if (line.help) {
        std::fputs(plcsim::usageText().c_str(), stdout);
        return 0;
    }
    const plcsim::FaultRates& faults = line.simulator.faults;
    if (!line.seedGiven) {
        line.simulator.seed = std::random_device{}();
        if (faults.badChecksum > 0 || faults.drop > 0 || faults.garble > 0 || faults.pageFail > 0 ||
            line.simulator.adapter.splitMaxGap.count() > 0)
            std::fprintf(stderr, "plcsim: fault seed %llu (repeat with --seed)\n",
                         static_cast<unsigned long long>(line.simulator.seed));
    }

    std::string error;
    std::optional<plcsim::PseudoTerminal> terminal;
    plcsim::UniqueFd port;
    plcsim::LineLink link;
    std::string linePath;
    if (line.port.empty()) {
        terminal = plcsim::openPseudoTerminal(error);
        if (terminal && !line.link.empty() && !link.create(terminal->slavePath, line.link, error)) terminal.reset();
        if (terminal) linePath = terminal->slavePath;
    } else {
        port = plcsim::openSerialPort(line.port, line.simulator.baud, line.parity, error);
        if (port) linePath = line.port;
    }
    if (linePath.empty()) {
        std::fprintf(stderr, "plcsim: %s\n", error.c_str());
        return 1;
    }

    const auto simulator = plcsim::PlcSimulator::create(line.simulator, error);
    if (!simulator) {
        std::fprintf(stderr, "plcsim: %s\n", error.c_str());
        return 1;
    }
    routeSignalsTo(simulator.get());

    // Scripts wait for this line before they start the client.
    std::printf("plcsim: serving on %s\n", linePath.c_str());
    std::fflush(stdout);

    const bool served = simulator->serve(terminal ? terminal->master : port, error);
    routeSignalsTo(nullptr);
    if (!served) std::fprintf(stderr, "plcsim: %s\n", error.c_str());
    return served ? 0 : 1;
}
