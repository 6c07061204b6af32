// --simulate: the simulated PLC on a private pseudo-terminal, so every button can be tried without
// hardware.
#pragma once

#include <QString>

#include <string>

#include "host/simulator_process.h"

namespace app {

class CUSERDlg;

class SimulatedPlc {
public:
    // Starts plcsim with the loader of the model the window shows and a real line's pace, so the
    // progress can be watched; `extraArguments` (shell-style words) follow. The window then has it
    // first in its port list and chosen, never saves it as the user's port, and switches it off and on
    // whenever the power-cycle prompt is answered while it is the chosen port, as a user would with a
    // real PLC. The port it serves, or empty with the reason in `error`. It must outlive the window's
    // exchanges: the window calls back into it.
    QString start(CUSERDlg& window, const QString& extraArguments, std::string& error);
    // Ends it and waits, so its flash dump is complete.
    void stop() { m_process.stop(); }

private:
    host::SimulatorProcess m_process;
};

}  // namespace app
