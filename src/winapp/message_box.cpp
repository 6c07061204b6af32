#include "winapp/message_box.h"

#include <string>

#include "host/win32/text.h"
#include "winapp/messages.h"

namespace winapp {

namespace {

// Renames the OK button of a message box as it becomes active, before the user sees it. A message box
// is a dialog of class #32770 whose text is the static with id 0xFFFF.
LRESULT CALLBACK renameOkButton(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[8]{};
        GetClassNameW(box, className, 8);
        if (std::wstring_view(className) == L"#32770" && GetDlgItem(box, 0xFFFF) != nullptr) {
            if (HWND ok = GetDlgItem(box, IDOK); ok != nullptr)
                SetWindowTextW(ok, host::win32::widen(text::kOkButton).c_str());
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

int messageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
    // The hook lives as long as the box: boxes shown while this one waits install their own.
    HHOOK hook = SetWindowsHookExW(WH_CBT, renameOkButton, nullptr, GetCurrentThreadId());
    const int answer = MessageBoxW(owner, host::win32::widen(text).c_str(), host::win32::widen(caption).c_str(), flags);
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    return answer;
}

void showBox(HWND window, const session::BoxLook& box) {
    HWND owner = box.ownedByWindow ? window : nullptr;
    // A message box has one text: the English goes beneath the system's after a blank line.
    const std::string text = box.detail.empty() ? box.text : box.text + "\n\n" + box.detail;
    messageBox(owner, text, box.caption, MB_OK | (owner == nullptr ? MB_SETFOREGROUND | MB_TASKMODAL : 0));
}

}  // namespace winapp
