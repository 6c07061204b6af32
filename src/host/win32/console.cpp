#include "host/console.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include "host/win32/text.h"

namespace host {

// argv holds the arguments converted to the ANSI code page, where a Chinese file name on a Western
// system is lost; the wide command line is what the user typed.
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(win32::narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

void prepareConsole() {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

}  // namespace host
