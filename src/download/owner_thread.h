// The thread that opened a link, as the link's I/O thread reaches it: every notification, and every
// change to what the sequences see, runs there, one at a time, as the window's messages always did.
// The front end supplies it: a post to the Qt event loop in the window and the command line, a
// posted window message on Windows, a plain task queue in the tests.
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
