#include "winapp/window_owner_thread.h"

#include <utility>

namespace winapp {

// The handle is used under the lock that guards it: a window destroyed meanwhile has detached first
// (WM_DESTROY), so its handle, which a new window may be given, is never posted to. PostMessageW only
// queues the message, so nothing waits under the lock.
void WindowOwnerThread::post(std::function<void()> task) {
    m_tasks.push(std::move(task));
    const std::lock_guard lock(m_mutex);
    // One wake-up per task: a message that finds the queue empty does nothing.
    if (m_window != nullptr) PostMessageW(m_window, kRunPostedTasks, 0, 0);
}

void WindowOwnerThread::attach(HWND window) {
    const std::lock_guard lock(m_mutex);
    m_window = window;
    // What was posted before is announced now; a task posted meanwhile is announced twice, harmlessly.
    if (m_window != nullptr && !m_tasks.empty()) PostMessageW(m_window, kRunPostedTasks, 0, 0);
}

void WindowOwnerThread::runPosted() {
    m_tasks.runAll([] { return false; });
}

}  // namespace winapp
