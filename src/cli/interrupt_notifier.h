// Turns Ctrl-C (SIGINT) and SIGTERM into a call on the Qt event loop, where the stop command may run.
#pragma once

#include <functional>

namespace cli {

// Installs the handlers; `onInterrupt` runs on the event loop after a signal arrives. One per process.
void stopOnInterrupt(std::function<void()> onInterrupt);

// True once a signal has arrived (for the code that runs before the event loop, such as the prompt).
bool interrupted();

}  // namespace cli
