// The wake-up on Windows: a manual-reset event, set by a ring and reset by clear; the wait is
// WaitForMultipleObjects, on the same kind of handle the interrupts give.
#include <windows.h>

#include <vector>

#include "host/event_wait.h"

namespace host {

Wakeup::Wakeup() {
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) return;
    m_read = reinterpret_cast<WaitHandle>(event);
    m_write = m_read;
}

Wakeup::~Wakeup() {
    if (m_read != kNoWaitHandle) CloseHandle(reinterpret_cast<HANDLE>(m_read));
}

void Wakeup::ring() {
    if (m_write != kNoWaitHandle) SetEvent(reinterpret_cast<HANDLE>(m_write));
}

void Wakeup::clear() {
    if (m_read != kNoWaitHandle) ResetEvent(reinterpret_cast<HANDLE>(m_read));
}

int waitForAny(std::span<const WaitHandle> handles, std::chrono::milliseconds timeout) {
    std::vector<HANDLE> waits;
    std::vector<int> indexOf;
    for (std::size_t i = 0; i < handles.size() && waits.size() < MAXIMUM_WAIT_OBJECTS; ++i) {
        if (handles[i] == kNoWaitHandle) continue;
        waits.push_back(reinterpret_cast<HANDLE>(handles[i]));
        indexOf.push_back(static_cast<int>(i));
    }
    const DWORD millis = timeout.count() <= 0 ? 0 : static_cast<DWORD>(timeout.count());
    if (waits.empty()) {
        Sleep(millis);
        return -1;
    }
    // The lowest ready index is reported, as the POSIX wait reports the first ready handle.
    const DWORD ready = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, millis);
    if (ready >= WAIT_OBJECT_0 && ready < WAIT_OBJECT_0 + waits.size()) return indexOf[ready - WAIT_OBJECT_0];
    return -1;
}

}  // namespace host
