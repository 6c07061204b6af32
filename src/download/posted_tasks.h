// The queue behind every OwnerThread: tasks posted from any thread, run later in order on the owner's.
// Each task runs outside the lock, so that it may post again and the I/O thread never waits for it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace download {

class PostedTasks {
public:
    // Any thread.
    void push(std::function<void()> task) {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    bool empty() {
        const std::lock_guard lock(m_mutex);
        return m_tasks.empty();
    }
    // The owner's thread: runs the queued tasks in order, also those they post, until none is left or
    // `stop` says so after a task.
    template <typename Stop>
    void runAll(Stop stop) {
        while (!stop()) {
            std::function<void()> task;
            {
                const std::lock_guard lock(m_mutex);
                if (m_tasks.empty()) return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_tasks;  // guarded by m_mutex
};

}  // namespace download
