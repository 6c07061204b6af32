// plcburn-gui.exe's command line: the window model's options (session/window_options.h) as the Windows
// window takes them, without the simulated PLC.
#pragma once

#include <string>
#include <vector>

#include "session/window_options.h"

namespace winapp {

// The arguments as UTF-8 text, without the program's name.
session::ParsedWindowOptions parseOptions(const std::vector<std::string>& arguments);
std::string usageText();

}  // namespace winapp
