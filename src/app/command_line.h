// plcburn-gui's command line: the window model's options (session/window_options.h) as the Linux
// window takes them, simulated PLC included.
#pragma once

#include <QStringList>

#include <string>

#include "session/window_options.h"

namespace app {

// `arguments` as the application holds them: the program's name first, the toolkit's own options gone.
session::ParsedWindowOptions parseOptions(const QStringList& arguments);
std::string usageText();
// True when the arguments ask for the usage text, which needs no display.
bool wantsHelp(int argc, char** argv);

}  // namespace app
