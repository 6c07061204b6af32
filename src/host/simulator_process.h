// Starts the simulated PLC (plcsim, installed beside plcburn) on a private pseudo-terminal, and switches
// it off and on. posix/simulator_process.cpp runs it on POSIX; the arguments are the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct SimulatorSetup {
    std::string protocol;            // the loader it plays, as plcsim's --protocol names it (the model's row says)
    bool pace = false;               // a real line's pace, so that the progress can be watched
    std::vector<std::string> extra;  // the user's own arguments, after ours
};

// plcsim's command line for `setup`: the one place that knows plcsim's options.
std::vector<std::string> simulatorArguments(const SimulatorSetup& setup);

class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts plcsim with these arguments and returns the port it serves, or an empty text with the
    // reason in `error`. The simulator ends when the thread that started it ends (call it from the main
    // thread), and it is out of the terminal's reach: Ctrl-C and hang-ups are for this process to handle.
    std::string start(const std::vector<std::string>& arguments, std::string& error);
    // Ends the simulator and waits for it, so its flash dump is complete.
    void stop();
    // Switches the simulated PLC off and on, as the user does at the power-cycle prompt.
    void powerCycle();
    // Takes the simulated PLC away and, after a while switched off, connects the next one with an
    // erased flash, as a production line's technician does (plcsim's SIGUSR2).
    void nextUnit();
    // Its process id, for a test that freezes the PLC (SIGSTOP) as a cable pulled mid-download leaves it.
    int pid() const { return static_cast<int>(m_process); }

private:
    std::intptr_t m_process = -1;  // the process id (a process handle where the system has them)
    std::intptr_t m_output = -1;   // kept open while it runs, so a later line on its stdout cannot kill it
};

// Path of a program that sits beside the running executable.
std::string besideThisProgram(const std::string& name);

// plcsim beside plcburn (a build tree), else in the package's helper folder (an installed plcburn).
std::string simulatorProgram();

}  // namespace host
