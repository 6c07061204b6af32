#include "host/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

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
    char c = 0;
    bool answered = false;
    for (;;) {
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
