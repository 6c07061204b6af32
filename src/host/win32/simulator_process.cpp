// The simulated PLC on Windows: plcsim is a Linux program (libmodbus on a pseudo-terminal), so there is
// nothing to start; the command says so instead of failing on a missing file.
#include "host/simulator_process.h"

#include <filesystem>

#include "host/paths.h"

namespace host {

std::string besideThisProgram(const std::string& name) { return executableFolder() + name; }

std::string simulatorProgram() { return besideThisProgram("plcsim.exe"); }

SimulatorProcess::~SimulatorProcess() { stop(); }

std::string SimulatorProcess::start(const std::vector<std::string>&, std::string& error) {
    error = "--simulate needs the Linux build of plcburn: plcsim, the simulated PLC, is a Linux program";
    return {};
}

void SimulatorProcess::stop() {}

void SimulatorProcess::powerCycle() {}

void SimulatorProcess::nextUnit() {}

}  // namespace host
