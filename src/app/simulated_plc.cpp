#include "app/simulated_plc.h"

#include <QProcess>

#include <vector>

#include "app/qt_text.h"
#include "download/plc_link.h"

namespace app {

QString startSimulatedPlc(cli::SimulatorProcess& simulator, int modelPosition, const QString& extraArguments,
                          std::string& error) {
    const bool is4k = modelPosition == download::kModel4k;
    std::vector<std::string> arguments = {"--protocol", is4k ? "4k" : "1k", "--pace"};
    for (const QString& word : QProcess::splitCommand(extraArguments)) arguments.push_back(utf8(word));
    return qt(simulator.start(arguments, error));
}

}  // namespace app
