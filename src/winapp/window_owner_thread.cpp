#include "winapp/window_owner_thread.h"

#include <utility>

namespace winapp {

void WindowOwnerThread::post(std::function<void()> task) {
    HWND window = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        window = m_window;
    }
    // One wake-up per task: a message that finds the queue empty does nothing.
    if (window != nullptr) PostMessageW(window, kRunPostedTasks, 0, 0);
}

void WindowOwnerThread::attach(HWND window) {
    bool waiting = false;
    {
        const std::lock_guard lock(m_mutex);
        m_window = window;
        waiting = !m_tasks.empty();
    }
    if (waiting) PostMessageW(window, kRunPostedTasks, 0, 0);
}

void WindowOwnerThread::runPosted() {
    for (;;) {
        std::function<void()> task;
        {
            const std::lock_guard lock(m_mutex);
            if (m_tasks.empty()) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Outside the lock: a task may post again, and the I/O thread must not wait for the window.
        task();
    }
}

}  // namespace winapp
