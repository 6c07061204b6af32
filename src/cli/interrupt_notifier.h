// Turns Ctrl-C (SIGINT), SIGTERM and SIGHUP into a call on the Qt event loop, where the stop command may run.
#pragma once

#include <functional>

namespace cli {

// Installs the handlers (host/interrupts.h); `onInterrupt` runs on the event loop after a request to stop
// arrives. One per process.
void stopOnInterrupt(std::function<void()> onInterrupt);

}  // namespace cli
