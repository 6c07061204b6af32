#include "host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/interrupts.h"

namespace host {

namespace {

int openTerminal() { return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

}  // namespace

bool isRedrawableTerminal(std::FILE* stream) {
    const char* term = std::getenv("TERM");
    if (term == nullptr || std::string_view(term) == "dumb") return false;
    return isatty(fileno(stream)) != 0;
}

int terminalColumns(std::FILE* stream) {
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

void eraseLines(std::FILE* stream, int lines) {
    if (lines <= 0) return;
    if (lines > 1) std::fprintf(stream, "\x1b[%dA", lines - 1);
    std::fputs("\r\x1b[J", stream);
}

bool haveTerminal() {
    const int terminal = openTerminal();
    if (terminal < 0) return false;
    close(terminal);
    return true;
}

bool askOnTerminal(const char* question) {
    const int terminal = openTerminal();
    if (terminal < 0) return false;
    [[maybe_unused]] const ssize_t written = write(terminal, question, std::strlen(question));
    // The interrupt's handle stays ready until the event loop takes the request, which then stops.
    pollfd waits[2] = {{terminal, POLLIN, 0}, {static_cast<int>(interruptHandle()), POLLIN, 0}};
    char c = 0;
    bool answered = false;
    for (;;) {
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) break;  // a signal: EINTR or the handle
        const ssize_t got = read(terminal, &c, 1);
        if (got == 1 && c != '\n') continue;
        answered = got == 1;
        break;
    }
    // Ctrl-C or Ctrl-D leaves the cursor after the question (the terminal echoes no line break for
    // them): what follows begins a line of its own.
    if (!answered) {
        [[maybe_unused]] const ssize_t ended = write(terminal, "\n", 1);
    }
    close(terminal);
    return answered;
}

}  // namespace host
