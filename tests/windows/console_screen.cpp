// console_screen -- PROGRAM [ARGUMENTS]: runs the program with its stdout and stderr on a fresh screen
// buffer of this process's console, then prints what that buffer shows, one row a line in UTF-8 without
// its trailing blanks, and exits with the program's status. What a program shows on a console never
// reaches a pipe: the tests of plcburn.exe on a console read it here.
//
// It needs a console to make the buffer in: under wine, one started on a terminal (the tests give it a
// pseudo-terminal with script(1)).
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(std::wstring_view text) {
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// The command line after " -- ", as the program is to get it.
std::wstring programCommandLine() {
    const std::wstring own = GetCommandLineW();
    const auto marker = own.find(L" -- ");
    return marker == std::wstring::npos ? std::wstring() : own.substr(marker + 4);
}

}  // namespace

int main() {
    std::wstring command = programCommandLine();
    if (command.empty()) {
        std::fputs("usage: console_screen -- PROGRAM [ARGUMENTS]\n", stderr);
        return 125;
    }
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    &inherited, CONSOLE_TEXTMODE_BUFFER, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE || GetConsoleScreenBufferInfo(screen, &info) == 0) {
        std::fprintf(stderr, "console_screen: no console to make a screen buffer in (error %lu)\n", GetLastError());
        return 125;
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) == 0) {
        std::fprintf(stderr, "console_screen: cannot start %s (error %lu)\n", utf8(command).c_str(), GetLastError());
        return 125;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    // Every row down to the last that shows something, blank ones between included.
    GetConsoleScreenBufferInfo(screen, &info);
    std::string shown;
    std::string blankRows;
    for (SHORT row = 0; row < info.dwSize.Y; ++row) {
        std::wstring text(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()), COORD{0, row}, &read);
        text.resize(read);
        text.erase(text.find_last_not_of(L' ') + 1);
        if (text.empty()) {
            blankRows += '\n';
            continue;
        }
        shown += blankRows + utf8(text) + '\n';
        blankRows.clear();
    }
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    return static_cast<int>(status);
}
