// plcburn-gui.exe: the window on Windows. A path on the command line (as the .wpg association passes
// it) is opened at start-up.
#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/win32/text.h"
#include "winapp/command_line.h"
#include "winapp/main_window.h"
#include "winapp/message_box.h"
#include "winapp/messages.h"

namespace {

std::vector<std::string> commandLineArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) return {};
    std::vector<std::string> texts;
    for (int i = 1; i < count; ++i) texts.push_back(host::win32::narrow(arguments[i]));
    LocalFree(arguments);
    return texts;
}

// A path as a full one, so that the settings keep where the file is, not where the window was started.
std::string fullPath(const std::string& path) {
    if (path.empty()) return {};
    const std::wstring wide = host::win32::widen(path);
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        const bool fits = length < full.size();
        full.resize(length);
        if (fits) return host::win32::narrow(full);
    }
}

// A program without a console answers its command line in a box.
void tell(std::string_view text, UINT icon) {
    winapp::messageBox(nullptr, text, winapp::text::kProgramName, MB_OK | icon);
}

std::unique_ptr<session::SettingsFile> settingsFile(const std::string& path) {
    if (path.empty()) return winapp::defaultSettingsFile();
    return std::make_unique<session::SettingsFile>(
        session::SettingsFile::atPath(fullPath(path), session::SettingsFile::Access::ReadWrite));
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const winapp::ParsedOptions parsed = winapp::parseOptions(commandLineArguments());
    if (!parsed.options) {
        tell(parsed.error + "\n\n" + std::string(winapp::text::kSeeHelp), MB_ICONERROR);
        return winapp::kExitUsage;
    }
    if (parsed.options->help) {
        tell(winapp::text::kUsage, MB_ICONINFORMATION);
        return winapp::kExitOk;
    }
    const auto store = settingsFile(parsed.options->settingsPath);
    winapp::MainWindow window(*store, fullPath(parsed.options->programFile));
    return window.run(instance) == -1 ? 1 : winapp::kExitOk;
}
