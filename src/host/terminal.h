// The user's terminal: whether a stream is one, how wide it is, redrawing its last lines, and a line
// typed on it. POSIX terminals are driven with escape sequences; a Windows console through its own
// calls, which every console honours (wine's takes the virtual-terminal mode and then shows the
// sequences as text).
#pragma once

#include <cstdio>

namespace host {

// A terminal that can redraw a line in place (not TERM=dumb, not a file or a pipe).
bool isRedrawableTerminal(std::FILE* stream);

// The terminal's width in columns; 80 when it cannot be told.
int terminalColumns(std::FILE* stream);

// On a redrawable terminal whose cursor stands on the last of `lines` lines written to `stream`, none
// of them wrapped: erases them and leaves the cursor at the start of the first, where they are written
// anew. Nothing for 0 lines.
void eraseLines(std::FILE* stream, int lines);

// Whether there is a terminal to ask the user on, even when stdin and stderr are redirected.
bool haveTerminal();

// Writes `question` on the terminal and waits for Enter. False at end of input, when a signal
// interrupts the wait (Ctrl-C), or when there is no terminal.
bool askOnTerminal(const char* question);

}  // namespace host
