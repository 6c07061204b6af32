// The requests to stop that come from outside the program: Ctrl-C, SIGTERM and a hang-up on POSIX (a console's
// Ctrl-C, Ctrl-Break and close events would be the same on Windows). They arrive at any moment, where almost
// nothing may be done, so they are only noted and made visible through a handle that the front end's event
// loop watches; the stop itself then runs on that loop.
#pragma once

#include <cstdint>

namespace host {

// What an event loop can wait on: a file descriptor on POSIX (a socket notifier), an event's HANDLE on
// Windows (a Windows event notifier). -1 is none.
using WaitHandle = std::intptr_t;
inline constexpr WaitHandle kNoWaitHandle = -1;

// Installs the handlers and returns the handle that becomes ready once a request arrived; kNoWaitHandle,
// with nothing installed, when the system gives no handle. Called again, it installs them again and returns
// the same handle. One per process.
WaitHandle watchInterrupts();

// The handle watchInterrupts returned, or kNoWaitHandle before it was called. A prompt that blocks waits
// on it as well as on its input: a request that arrives after the question is shown but before the read
// begins would otherwise be handled and forgotten while the read waits on.
WaitHandle interruptHandle();

// Takes the arrival off the handle, so that it is not ready again for the same request.
void acknowledgeInterrupt();

// The signal that arrived, or 0: a command stopped by it exits with 128 + its number, as a shell reports it.
int interruptSignal();

// For a worker thread (the serial link's I/O thread): the requests to stop are left to the other threads,
// so that they reach the front end's loop at once wherever the worker is waiting. Nothing on Windows,
// where the console's handler runs on a thread of its own.
void leaveInterruptsToOtherThreads();

}  // namespace host
