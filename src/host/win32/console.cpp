#include "host/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <algorithm>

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

// The C runtime's text mode would make every LF a CR LF, also the listing's CR LF a CR CR LF: what a
// script reads from a pipe or a file is the program's bytes, as on Linux.
void prepareConsole() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
}

// A console takes UTF-16 whatever its code page; the C runtime would hand it the bytes, which it shows
// in its code page (wine's console does so even in code page 65001). Anything else is no console's
// business: a redirected stream gets the bytes.
void writeText(std::FILE* stream, std::string_view text) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::fflush(stream);
    const std::wstring wide = win32::widen(text);
    // A console write may take less than it was given (a large one, on older systems).
    for (std::size_t done = 0; done < wide.size();) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16 * 1024));
        if (WriteConsoleW(handle, wide.data() + done, chunk, &written, nullptr) == 0 || written == 0) return;
        done += written;
    }
}

}  // namespace host
