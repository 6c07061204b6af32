#include "winapp/window_owner_thread.h"

#include <utility>

namespace winapp {

void WindowOwnerThread::post(std::function<void()> task) {
    m_tasks.push(std::move(task));
    HWND window = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        window = m_window;
    }
    // One wake-up per task: a message that finds the queue empty does nothing.
    if (window != nullptr) PostMessageW(window, kRunPostedTasks, 0, 0);
}

void WindowOwnerThread::attach(HWND window) {
    {
        const std::lock_guard lock(m_mutex);
        m_window = window;
    }
    // What was posted before is announced now; a task posted meanwhile is announced twice, harmlessly.
    if (window != nullptr && !m_tasks.empty()) PostMessageW(window, kRunPostedTasks, 0, 0);
}

void WindowOwnerThread::runPosted() {
    m_tasks.runAll([] { return false; });
}

}  // namespace winapp
