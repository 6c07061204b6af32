/*
 * Starts the simulator with the protocol of the model the window has chosen and, once it serves a
 * port, hands the window that port and a power-cycle callback.
 */
#include "app/simulated_plc.h"

#include <QProcess>

#include <vector>

#include "app/qt_text.h"
#include "app/user_dlg.h"
#include "plc/models.h"

namespace app {

QString SimulatedPlc::start(CUSERDlg& window, const QString& extraArguments, std::string& error) {
    const plc::PlcModel& model = plc::modelOrUnchosen(window.session().selections().positions.model);
    host::SimulatorSetup setup{std::string(model.simulatorProtocol), true, {}};
    for (const QString& word : QProcess::splitCommand(extraArguments)) setup.extra.push_back(utf8(word));
    const QString port = qt(m_process.start(host::simulatorArguments(setup), error));
    // An empty port means the start failed; the window is left as it was, and the caller reads
    // `error`.
    if (!port.isEmpty()) window.useSimulatedPlc(port, [this] { m_process.powerCycle(); });
    return port;
}

}  // namespace app
