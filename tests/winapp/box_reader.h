// Message boxes of the window under test, read and closed by a thread of their own: a box is modal, so
// the thread that shows it waits in it, and only another thread can answer it as a user would.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dialogs/control_table.h"
#include "host/win32/text.h"

namespace winapptest {

// A window's text without sending it a message, for a thread other than the window's.
inline std::string textFromElsewhere(HWND window) {
    wchar_t wide[512] = {};
    const int length = InternalGetWindowText(window, wide, 512);
    return host::win32::narrow(std::wstring_view(wide, static_cast<std::size_t>(length)));
}

// One message box as it stood on the screen.
struct Box {
    HWND owner;
    std::string caption;
    std::string text;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "{" << box.owner << ", " << box.caption << ", " << box.text << "}";
}

// Presses OK on every message box the window thread shows, as a user reads and closes it, and keeps
// what each one said, and its OK button's text. Our own windows carry the model list (1014); a box does not.
class BoxReader {
public:
    BoxReader() : m_thread(GetCurrentThreadId()), m_worker([this] { watch(); }) {}
    ~BoxReader() {
        m_stop = true;
        m_worker.join();
    }
    std::vector<Box> take() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_boxes, {});
    }
    std::size_t count() {
        const std::lock_guard lock(m_mutex);
        return m_boxes.size();
    }
    // The OK button of every box answered so far, in order.
    std::vector<std::string> buttons() {
        const std::lock_guard lock(m_mutex);
        return m_buttons;
    }

private:
    void watch() {
        while (!m_stop) {
            EnumThreadWindows(m_thread, visit, reinterpret_cast<LPARAM>(this));
            std::erase_if(m_answered, [](HWND box) { return IsWindow(box) == FALSE; });
            Sleep(5);
        }
    }
    static BOOL CALLBACK visit(HWND window, LPARAM self) {
        reinterpret_cast<BoxReader*>(self)->answer(window);
        return TRUE;
    }
    void answer(HWND window) {
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (std::wstring_view(className) != L"#32770" || !IsWindowVisible(window)) return;
        if (GetDlgItem(window, dialogs::ctl::kModelList) != nullptr || m_answered.contains(window)) return;
        m_answered.insert(window);
        {
            const std::lock_guard lock(m_mutex);
            m_boxes.push_back({GetWindow(window, GW_OWNER), textFromElsewhere(window),
                               textFromElsewhere(GetDlgItem(window, 0xFFFF))});
            m_buttons.push_back(textFromElsewhere(GetDlgItem(window, IDOK)));
        }
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    }

    DWORD m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Box> m_boxes;
    std::vector<std::string> m_buttons;
    std::set<HWND> m_answered;  // the watcher's own
    std::thread m_worker;
};

}  // namespace winapptest
