// The owner's thread in the tests: tasks posted from the link's I/O thread wait here until the test
// runs them on its own thread, as a window's event loop would.
#pragma once

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>

#include "download/owner_thread.h"

namespace download::testing {

class TaskLoop : public OwnerThread {
public:
    void post(std::function<void()> task) override {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_posted.notify_one();
    }

    // Runs posted tasks until `done` holds or `limit` has passed; whether it holds.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            std::unique_lock lock(m_mutex);
            // Wakes every millisecond too: `done` may wait on something other than a task.
            const auto wakeAt = std::min(giveUp, std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
            if (!m_posted.wait_until(lock, wakeAt, [this] { return !m_tasks.empty(); })) {
                if (std::chrono::steady_clock::now() >= giveUp) return done();
                continue;
            }
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
        }
        return true;
    }

    // Runs whatever has been posted by now.
    void drain() {
        runUntil([this] {
            std::lock_guard lock(m_mutex);
            return m_tasks.empty();
        },
                 std::chrono::milliseconds(0));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

}  // namespace download::testing
