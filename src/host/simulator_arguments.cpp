// plcsim's command line is the same whichever system starts it.
#include "host/simulator_process.h"

namespace host {

std::vector<std::string> simulatorArguments(const SimulatorSetup& setup) {
    std::vector<std::string> arguments = {"--protocol", setup.protocol};
    if (setup.pace) arguments.emplace_back("--pace");
    arguments.insert(arguments.end(), setup.extra.begin(), setup.extra.end());
    return arguments;
}

}  // namespace host
