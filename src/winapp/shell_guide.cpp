#include "winapp/shell_guide.h"

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "host/win32/text.h"

namespace winapp {

// The file goes to the shell as a file, never inside a command line, so its name cannot change what runs.
// Without a program for HTML files Windows would ask the user to pick one in a dialog of its own; told to
// show nothing (SEE_MASK_FLAG_NO_UI), it returns the failure, and the window says it in its own box. The
// shell hands some files to extensions that need COM on the calling thread.
bool ShellGuideSystem::open(const std::string& file) const {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const std::wstring name = host::win32::widen(file);
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof execute;
    execute.fMask = SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = name.c_str();
    execute.nShow = SW_SHOWNORMAL;
    const bool shown = ShellExecuteExW(&execute) != FALSE;
    if (SUCCEEDED(com)) CoUninitialize();
    return shown;
}

const session::GuideSystem& shellGuideSystem() {
    static const ShellGuideSystem system;
    return system;
}

}  // namespace winapp
