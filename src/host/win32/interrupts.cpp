// The interrupts on Windows: the console's control handler runs on a thread of its own, sets an event and
// returns; the event's HANDLE is the wait handle.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "host/interrupts.h"

namespace host {

namespace {

// The event that carries a control event out of its handler. The handler runs on a thread the system
// starts, so this is the one place both can reach; set only by the handler, reset by the event loop.
std::atomic<HANDLE> g_event{nullptr};
std::atomic<int> g_signal{0};

// The signal each event would be on POSIX, for the exit status 128 + number that scripts already test.
// Closing the console window, logging off and shutting down are the hang-up.
constexpr int kHangUp = 1;

BOOL WINAPI onControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT: g_signal = SIGINT; break;
        case CTRL_BREAK_EVENT: g_signal = SIGBREAK; break;
        default: g_signal = kHangUp; break;
    }
    SetEvent(g_event);
    // For a close, logoff or shutdown the system ends the process as soon as this returns: wait here, so
    // the event loop stops the burn in order, until the system's own grace period ends the process.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}

}  // namespace

int interruptSignal() { return g_signal; }

WaitHandle interruptHandle() {
    const HANDLE event = g_event;
    return event != nullptr ? reinterpret_cast<WaitHandle>(event) : kNoWaitHandle;
}

WaitHandle watchInterrupts() {
    if (g_event == nullptr) {
        // Manual reset: it stays set until acknowledged, so a prompt and the event loop both see it.
        const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (event == nullptr) return kNoWaitHandle;
        g_event = event;
    }
    // Once in the handler list, however often this is called.
    SetConsoleCtrlHandler(onControl, FALSE);
    SetConsoleCtrlHandler(onControl, TRUE);
    return interruptHandle();
}

void acknowledgeInterrupt() {
    if (const HANDLE event = g_event) ResetEvent(event);
}

void leaveInterruptsToOtherThreads() {}

}  // namespace host
