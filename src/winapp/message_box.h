// The window's message boxes: Windows' own, with the OK button in the window's language.
#pragma once

#include <windows.h>

#include <string_view>

#include "session/message_policy.h"

namespace winapp {

// MessageBoxW with UTF-8 texts. The window speaks Chinese whatever the user's Windows does, and so
// must its boxes: the power-cycle prompt asks for [确定], which an English Windows calls OK.
int messageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags);

// A message of the system's as the session's policy shows it (`box`), over `window` when the box is the
// window's; one without an owner takes the front itself, as the user did not ask for it.
void showBox(HWND window, const session::BoxLook& box);

}  // namespace winapp
