// The window's message loop as the link's owner: the link's I/O thread queues its task and wakes the
// dialog with kRunPostedTasks, as the link's notifications always reached the window; the dialog
// procedure then runs what is queued, behind the user's own messages. Tasks still queued when the
// window is gone are dropped with it.
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>

#include "download/owner_thread.h"
#include "download/posted_tasks.h"

namespace winapp {

// The message that tells the window to run the queued tasks.
inline constexpr UINT kRunPostedTasks = WM_USER + 1000;

class WindowOwnerThread : public download::OwnerThread {
public:
    // Any thread: queues `task` and wakes the window (once it has one).
    void post(std::function<void()> task) override;
    // The window's thread, when its dialog exists: what was posted before is announced now.
    void attach(HWND window);
    // The window's thread, on kRunPostedTasks: runs every queued task in order, including those that
    // the tasks themselves post.
    void runPosted();

private:
    download::PostedTasks m_tasks;
    std::mutex m_mutex;
    HWND m_window = nullptr;  // guarded by m_mutex
};

}  // namespace winapp
