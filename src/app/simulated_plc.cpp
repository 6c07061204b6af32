#include "app/simulated_plc.h"

#include <QProcess>

#include <vector>

#include "app/qt_text.h"
#include "app/user_dlg.h"
#include "session/simulator_protocol.h"

namespace app {

QString SimulatedPlc::start(CUSERDlg& window, const QString& extraArguments, std::string& error) {
    host::SimulatorSetup setup{session::simulatorProtocolFor(window.session().selections().positions.model), true, {}};
    for (const QString& word : QProcess::splitCommand(extraArguments)) setup.extra.push_back(utf8(word));
    const QString port = qt(m_process.start(host::simulatorArguments(setup), error));
    if (!port.isEmpty()) window.useSimulatedPlc(port, [this] { m_process.powerCycle(); });
    return port;
}

}  // namespace app
