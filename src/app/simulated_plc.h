// --simulate: the simulated PLC on a private pseudo-terminal, so every button can be tried without
// hardware.
#pragma once

#include <QString>

#include <string>

#include "cli/simulator_process.h"

namespace app {

// Starts plcsim with the loader of the model the window shows and a real line's pace, so the progress
// can be watched; `extraArguments` (shell-style words) follow. The port it serves, or empty with the
// reason in `error`.
QString startSimulatedPlc(cli::SimulatorProcess& simulator, int modelPosition, const QString& extraArguments,
                          std::string& error);

}  // namespace app
