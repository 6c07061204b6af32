#include "app/simulated_plc.h"

#include <QProcess>

#include <vector>

#include "app/qt_text.h"
#include "app/user_dlg.h"
#include "plc/models.h"

namespace app {

QString SimulatedPlc::start(CUSERDlg& window, const QString& extraArguments, std::string& error) {
    const plc::PlcModel& model = plc::modelOrUnchosen(window.session().selections().positions.model);
    std::vector<std::string> arguments = {"--protocol", std::string(model.simulatorProtocol), "--pace"};
    for (const QString& word : QProcess::splitCommand(extraArguments)) arguments.push_back(utf8(word));
    const QString port = qt(m_process.start(arguments, error));
    if (!port.isEmpty()) window.useSimulatedPlc(port, [this] { m_process.powerCycle(); });
    return port;
}

}  // namespace app
