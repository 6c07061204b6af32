#include "cli/interrupt_notifier.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>

namespace cli {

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

void stopOnInterrupt(std::function<void()> onInterrupt) {
    if (g_signalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking prompt read returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);

    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier, onInterrupt] {
        char byte = 0;
        [[maybe_unused]] const ssize_t ignored = read(g_signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        onInterrupt();
    });
}

}  // namespace cli
