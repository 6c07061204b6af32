// Which loader the simulated PLC plays for a model: the one place the window and plcburn ask.
#pragma once

#include "download/plc_link.h"
#include "host/simulator_process.h"

namespace session {

// The model position's loader protocol, played by plcsim.
inline host::SimulatorProtocol simulatorProtocolFor(int modelPosition) {
    return modelPosition == download::kModel4k ? host::SimulatorProtocol::Loader4k : host::SimulatorProtocol::Loader1k;
}

}  // namespace session
