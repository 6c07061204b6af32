// Text in and out of the window's controls, as UTF-8 on our side, and names compared as Windows
// compares them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace winapp {

std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view text);
// Adds an entry at the end of a drop-down list.
void addListEntry(HWND list, std::string_view text);

// Windows names ports and files in any case: com3 is COM3, PROG.WPG is prog.wpg. ASCII only, as those
// names are.
bool sameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace winapp
