// The user's terminal: whether a stream is one, how wide it is, and a line typed on it. Everything
// here is POSIX; another system replaces this file and nothing else.
#pragma once

#include <cstdio>

namespace host {

// A terminal that can redraw a line in place (not TERM=dumb).
bool isRedrawableTerminal(std::FILE* stream);

// The terminal's width in columns; 80 when it cannot be told.
int terminalColumns(std::FILE* stream);

// Whether there is a terminal to ask the user on, even when stdin and stderr are redirected.
bool haveTerminal();

// Writes `question` on the terminal and waits for Enter. False at end of input, when a signal
// interrupts the wait (Ctrl-C), or when there is no terminal.
bool askOnTerminal(const char* question);

}  // namespace host
