// plcburn-gui.exe: the window on Windows. A path on the command line (as the .wpg association passes
// it) is opened at start-up.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "host/win32/text.h"
#include "winapp/main_window.h"

namespace {

// The first argument as a full path, so that the settings keep where the file is, not where the
// window was started from; empty without one.
std::string programFileArgument() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return {};
    std::wstring full;
    if (count > 1) {
        full.resize(MAX_PATH);
        for (;;) {
            const DWORD length = GetFullPathNameW(arguments[1], static_cast<DWORD>(full.size()), full.data(), nullptr);
            if (length < full.size()) {
                full.resize(length);
                break;
            }
            full.resize(length);
        }
    }
    LocalFree(arguments);
    return host::win32::narrow(full);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const auto store = winapp::defaultSettingsFile();
    winapp::MainWindow window(*store, programFileArgument());
    return window.run(instance) == -1 ? 1 : 0;
}
