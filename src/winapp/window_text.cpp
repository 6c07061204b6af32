/*
 * Moves text between UTF-8 strings and the wide text of Win32 controls.
 */
#include "winapp/window_text.h"

#include "host/win32/text.h"

namespace winapp {

std::string windowText(HWND window) {
    // The buffer is one longer than the text so that GetWindowTextW has room for its closing NUL.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // The string keeps only the count the call reports, so a failed read, which gives 0, yields an
    // empty string.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return host::win32::narrow(text);
}

void setWindowText(HWND window, std::string_view text) { SetWindowTextW(window, host::win32::widen(text).c_str()); }

void addListEntry(HWND list, std::string_view text) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(host::win32::widen(text).c_str()));
}

}  // namespace winapp
