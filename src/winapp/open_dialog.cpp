/*
 * Builds the filter for Windows' open-file dialog and runs that dialog to pick a program file,
 * handing back its path as UTF-8.
 */
#include "winapp/open_dialog.h"

#include <commdlg.h>

#include "dialogs/messages.h"
#include "host/win32/text.h"
#include "session/messages.h"

namespace winapp {

std::wstring fileDialogFilter(std::string_view name, std::string_view pattern) {
    std::wstring filter = host::win32::widen(name);
    filter.push_back(L'\0');
    filter += host::win32::widen(pattern);
    // Each push_back keeps its NUL inside the string's size, which appending a literal with +=
    // would drop.
    filter.push_back(L'\0');
    // The second NUL in a row ends the whole filter list.
    filter.push_back(L'\0');
    return filter;
}

std::wstring programFileFilter() {
    return fileDialogFilter(dialogs::text::kProgramFileFilter, "*." + std::string(session::text::kProgramFileSuffix));
}

std::string chooseProgramFile(HWND owner, const std::string& currentFile) {
    const std::wstring suffix = host::win32::widen(session::text::kProgramFileSuffix);
    const std::wstring filter = programFileFilter();
    // A long path (\\?\ and deep folders) still fits.
    std::wstring path(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.data();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrDefExt = suffix.c_str();
    // The next program usually lies beside the last one; without one Windows starts where it last was.
    const std::wstring current = host::win32::widen(currentFile);
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the folder is empty
    // and the next line leaves the start folder unset.
    const std::wstring folder = current.substr(0, current.find_last_of(L"\\/") + 1);
    if (current.find_last_of(L"\\/") != std::wstring::npos) dialog.lpstrInitialDir = folder.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // A cancel and a failure of the dialog both return FALSE, and both give the empty string.
    if (GetOpenFileNameW(&dialog) == FALSE) return {};
    // The dialog writes a NUL-terminated path into the large buffer, so everything from the first
    // NUL on is cut away.
    path.resize(path.find(L'\0'));
    return host::win32::narrow(path);
}

}  // namespace winapp
