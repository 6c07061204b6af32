// The console on Windows: CONIN$ and CONOUT$ are the console itself whatever the standard streams are
// redirected to, as /dev/tty is on POSIX.
#include "host/terminal.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "host/interrupts.h"
#include "host/win32/text.h"

namespace host {

namespace {

HANDLE handleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

HANDLE openConsole(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

void writeConsole(HANDLE console, std::string_view text) {
    const std::wstring wide = win32::widen(text);
    DWORD written = 0;
    WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

// Waits for Enter on the console's input, or for an interrupt; false at an interrupt or a failed read.
bool waitForEnter(HANDLE input) {
    const auto interrupt = reinterpret_cast<HANDLE>(interruptHandle());
    const HANDLE waits[2] = {input, interrupt};
    const DWORD count = interruptHandle() == kNoWaitHandle ? 1 : 2;
    for (;;) {
        const DWORD ready = WaitForMultipleObjects(count, waits, FALSE, INFINITE);
        if (ready != WAIT_OBJECT_0) return false;  // the interrupt, or the wait failed
        INPUT_RECORD record{};
        DWORD got = 0;
        if (ReadConsoleInputW(input, &record, 1, &got) == 0) return false;
        if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
            record.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
            return true;
    }
}

}  // namespace

// Any console: the rows are redrawn through the console's own calls, not escape sequences.
bool isRedrawableTerminal(std::FILE* stream) {
    const HANDLE output = handleOf(stream);
    DWORD mode = 0;
    return output != INVALID_HANDLE_VALUE && GetConsoleMode(output, &mode) != 0;
}

int terminalColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(handleOf(stream), &info) == 0) return 80;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

// The lines are counted from the cursor, in the screen buffer: they stay right when the window
// scrolls or the buffer drops its first lines. What the C runtime buffered is written first.
void eraseLines(std::FILE* stream, int lines) {
    if (lines <= 0) return;
    std::fflush(stream);
    const HANDLE output = handleOf(stream);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(output, &info) == 0) return;
    const COORD first{0, static_cast<SHORT>(std::max(0, info.dwCursorPosition.Y - (lines - 1)))};
    const auto cells = static_cast<DWORD>((info.dwCursorPosition.Y - first.Y + 1) * info.dwSize.X);
    DWORD done = 0;
    FillConsoleOutputCharacterW(output, L' ', cells, first, &done);
    FillConsoleOutputAttribute(output, info.wAttributes, cells, first, &done);
    SetConsoleCursorPosition(output, first);
}

bool haveTerminal() {
    const HANDLE input = openConsole(L"CONIN$");
    if (input == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    const bool console = GetConsoleMode(input, &mode) != 0;
    CloseHandle(input);
    return console;
}

bool askOnTerminal(const char* question) {
    const HANDLE input = openConsole(L"CONIN$");
    const HANDLE output = openConsole(L"CONOUT$");
    DWORD mode = 0;
    bool answered = false;
    if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode) != 0) {
        writeConsole(output, question);
        // Key by key, not line by line, so that the wait can also watch the interrupt; Ctrl-C stays a
        // control event. What was typed before the question is not the answer to it.
        SetConsoleMode(input, ENABLE_PROCESSED_INPUT);
        FlushConsoleInputBuffer(input);
        answered = waitForEnter(input);
        SetConsoleMode(input, mode);
        // Nothing echoes the key: what follows begins a line of its own.
        writeConsole(output, "\n");
    }
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    return answered;
}

}  // namespace host
