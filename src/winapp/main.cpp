// plcburn-gui.exe: the window on Windows. A path on the command line (as the .wpg association passes
// it) is opened at start-up.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/win32/text.h"
#include "session/settings_place.h"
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

// A program without a console answers its command line in a box.
void tell(std::string_view text, UINT icon) {
    winapp::messageBox(nullptr, text, winapp::text::kProgramName, MB_OK | icon);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const session::ParsedWindowOptions parsed = winapp::parseOptions(commandLineArguments());
    if (!parsed.options) {
        tell(parsed.error + "\n\n" + std::string(session::text::kSeeHelp), MB_ICONERROR);
        return session::kExitUsage;
    }
    if (parsed.options->help) {
        tell(winapp::usageText(), MB_ICONINFORMATION);
        return session::kExitOk;
    }
    const auto store = session::openWindowSettings(session::fullPath(parsed.options->settingsPath));
    winapp::MainWindow window(*store, session::fullPath(parsed.options->programFile));
    return window.run(instance) == -1 ? 1 : session::kExitOk;
}
