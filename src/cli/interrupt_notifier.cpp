/*
 * Watches the handle from host::watchInterrupts with a QSocketNotifier owned by the application,
 * so a stop request runs on the event loop, and the first one disables the notifier.
 */
#include "cli/interrupt_notifier.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "host/interrupts.h"

namespace cli {

void stopOnInterrupt(std::function<void()> onInterrupt) {
    const host::WaitHandle handle = host::watchInterrupts();
    // Without a handle, interrupts never reach onInterrupt.
    if (handle == host::kNoWaitHandle) return;
    auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier, onInterrupt] {
        host::acknowledgeInterrupt();
        notifier->setEnabled(false);
        onInterrupt();
    });
}

}  // namespace cli
