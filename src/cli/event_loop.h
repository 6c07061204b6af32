// The command line's own event loop: what the link's I/O thread posts, one waiting clock, and the
// requests to stop from outside, all run here one at a time, on the thread that runs the loop.
#pragma once

#include <chrono>
#include <functional>

#include "download/owner_thread.h"
#include "download/posted_tasks.h"
#include "host/event_wait.h"

namespace cli {

class EventLoop : public download::OwnerThread {
public:
    using Clock = std::chrono::steady_clock;

    // Runs `task` on the loop, after the tasks posted before it. Called from any thread; a task posted
    // while the loop is not running waits for the next run.
    void post(std::function<void()> task) override;
    // `tick` runs every `interval` while the loop runs, the first time one interval after it starts.
    void setTicker(std::chrono::milliseconds interval, std::function<void()> tick);
    // Installs the handlers for Ctrl-C, SIGTERM and a hang-up (host/interrupts.h); `onInterrupt` runs on
    // the loop, once, after the first request to stop. Later requests change nothing.
    void stopOnInterrupt(std::function<void()> onInterrupt);

    // Runs until quit() is called from a task, the ticker or the stop.
    void run();
    void quit() { m_quit = true; }

private:
    void runPosted();
    void runTicker(Clock::time_point now);
    void takeInterrupt();
    std::chrono::milliseconds timeUntilTick(Clock::time_point now) const;

    download::PostedTasks m_posted;
    host::Wakeup m_wakeup;
    std::chrono::milliseconds m_interval{0};
    std::function<void()> m_tick;
    Clock::time_point m_nextTick;
    host::WaitHandle m_interrupts = host::kNoWaitHandle;
    std::function<void()> m_onInterrupt;
    bool m_quit = false;
};

}  // namespace cli
