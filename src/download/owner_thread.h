// The thread that opened a link, as the link's I/O thread reaches it: every notification, and every
// change to what the sequences see, runs there, one at a time, between the front end's own events.
// The front end supplies it: a queued call on the Qt window's event loop (app/qt_owner_thread.h), a
// posted window message on Windows (winapp/window_owner_thread.h), the command line's own loop
// (cli/event_loop.h), a plain task queue in the tests.
#pragma once

#include <functional>

namespace download {

class OwnerThread {
public:
    virtual ~OwnerThread() = default;
    // Runs `task` on the owner's thread, later, in the order posted. Called from any thread.
    virtual void post(std::function<void()> task) = 0;
};

}  // namespace download
