#include "cli/event_loop.h"

#include <array>
#include <utility>

namespace cli {

void EventLoop::post(std::function<void()> task) {
    m_posted.push(std::move(task));
    m_wakeup.ring();
}

void EventLoop::setTicker(std::chrono::milliseconds interval, std::function<void()> tick) {
    m_interval = interval;
    m_tick = std::move(tick);
}

void EventLoop::stopOnInterrupt(std::function<void()> onInterrupt) {
    m_interrupts = host::watchInterrupts();
    m_onInterrupt = std::move(onInterrupt);
}

void EventLoop::run() {
    m_quit = false;
    m_nextTick = Clock::now() + m_interval;
    while (!m_quit) {
        // What was posted before the loop (or during the last task) runs before anything waits.
        runPosted();
        if (m_quit) break;
        const std::array<host::WaitHandle, 2> handles{m_wakeup.handle(), m_interrupts};
        const int ready = host::waitForAny(handles, timeUntilTick(Clock::now()));
        if (ready == 1) takeInterrupt();
        runTicker(Clock::now());
    }
}

void EventLoop::runPosted() {
    m_wakeup.clear();
    m_posted.runAll([this] { return m_quit; });
}

void EventLoop::runTicker(Clock::time_point now) {
    if (!m_tick || m_quit || now < m_nextTick) return;
    // A late tick is not made up for: the clock says what is true now, once.
    m_nextTick = now + m_interval;
    m_tick();
}

void EventLoop::takeInterrupt() {
    host::acknowledgeInterrupt();
    // Once: the stop is under way, and a second Ctrl-C must not cut it short.
    m_interrupts = host::kNoWaitHandle;
    if (m_onInterrupt) m_onInterrupt();
}

std::chrono::milliseconds EventLoop::timeUntilTick(Clock::time_point now) const {
    if (!m_tick) return std::chrono::milliseconds(60'000);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_nextTick - now);
    return left.count() > 0 ? left + std::chrono::milliseconds(1) : std::chrono::milliseconds(0);
}

}  // namespace cli
