// Runs what a window under test has posted itself (a program file to open, the link's tasks), as its
// message loop would, on the test's thread.
#pragma once

#include <windows.h>

namespace winapptest {

inline void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace winapptest
