// The interrupts on POSIX: the handlers write one byte into a self-pipe, whose read end is the wait handle.
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

#include "host/interrupts.h"

namespace host {

namespace {

// The self-pipe that carries a signal out of its handler; written only by the handler.
int g_signalPipe[2] = {-1, -1};
std::atomic<int> g_signal{0};

void onSignal(int number) {
    g_signal = number;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = write(g_signalPipe[1], &byte, 1);
}

}  // namespace

int interruptSignal() { return g_signal; }

WaitHandle interruptHandle() { return g_signalPipe[0]; }

WaitHandle watchInterrupts() {
    if (g_signalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return kNoWaitHandle;

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking prompt read returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    return g_signalPipe[0];
}

void acknowledgeInterrupt() {
    char byte = 0;
    [[maybe_unused]] const ssize_t ignored = read(g_signalPipe[0], &byte, 1);
}

void leaveInterruptsToOtherThreads() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
}

}  // namespace host
