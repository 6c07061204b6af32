// Starts the simulated PLC (plcsim, installed beside plcburn) on a private pseudo-terminal.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace cli {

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
    // Its process, for a test that freezes the PLC (SIGSTOP) as a cable pulled mid-download leaves it.
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_output = -1;  // kept open while it runs, so a later line on its stdout cannot kill it
};

// Path of a program that sits beside the running executable.
std::string besideThisProgram(const std::string& name);

// plcsim beside plcburn (a build tree), else in the package's helper folder (an installed plcburn).
std::string simulatorProgram();

}  // namespace cli
