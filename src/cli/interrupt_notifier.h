// Turns Ctrl-C (SIGINT), SIGTERM and SIGHUP into a call on the Qt event loop, where the stop command may run.
#pragma once

#include <functional>

namespace cli {

// Installs the handlers; `onInterrupt` runs on the event loop after a signal arrives. One per process.
void stopOnInterrupt(std::function<void()> onInterrupt);

// The signal that arrived, or 0: a command stopped by it exits with 128 + its number, as a shell reports it.
int interruptSignal();

}  // namespace cli
