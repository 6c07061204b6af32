// Text in and out of the window's controls, as UTF-8 on our side.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace winapp {

std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view text);
// Adds an entry at the end of a drop-down list.
void addListEntry(HWND list, std::string_view text);

}  // namespace winapp
