// The open button's dialog: Windows' own open-file dialog, showing program files only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace winapp {

// A filter as the common dialog reads it: each name and its pattern NUL-terminated, the whole list
// ended by one more NUL. The string holds every one of those NULs, so its data() is the list.
std::wstring fileDialogFilter(std::string_view name, std::string_view pattern);
// The open dialog's filter: program files (*.wpg) only.
std::wstring programFileFilter();

// The program file the user chose in the system's open-file dialog, owned by `owner`, as UTF-8; empty
// when the dialog was cancelled. It opens in the folder of `currentFile` when there is one.
std::string chooseProgramFile(HWND owner, const std::string& currentFile);

}  // namespace winapp
