// What an event loop of our own sleeps on: a wake-up that any thread may ring, and a wait on several
// handles at once (the wake-up, the interrupts) with a time-out. The command line's loop is built on it,
// so that a notification from the link's I/O thread, a timer and Ctrl-C each wake it at once.
#pragma once

#include <chrono>
#include <span>

#include "host/interrupts.h"

namespace host {

class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Makes the handle ready. Called from any thread; rings pile up into one.
    void ring();
    // Makes it not ready again; the owner calls it before it looks at what the ringers left.
    void clear();
    WaitHandle handle() const { return m_read; }

private:
    WaitHandle m_read = kNoWaitHandle;
    WaitHandle m_write = kNoWaitHandle;  // the same object as m_read where the system has one handle for both
};

// Waits until one of `handles` is ready or `timeout` has passed. Returns the index of the first ready
// handle, or -1 at the time-out. kNoWaitHandle entries are never ready.
int waitForAny(std::span<const WaitHandle> handles, std::chrono::milliseconds timeout);

}  // namespace host
