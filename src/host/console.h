// What a command-line program needs from the system before it reads its arguments or prints a line:
// the arguments as UTF-8, and a way to print UTF-8 that a console shows as text. On POSIX both are
// bytes in the user's (UTF-8) locale. Windows hands the arguments over in the ANSI code page unless
// asked for the wide command line, and its console shows bytes in its own code page, which need not be
// UTF-8 even when told to be (wine's console is not); wide text written to the console is shown right.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The program's arguments in UTF-8, the program's name first.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Makes stdout and stderr write the program's bytes as they are (no line ends of the system's own), and
// the console show UTF-8 bytes as text where it can, for whatever still prints through the C runtime;
// writeText does not depend on the latter.
void prepareConsole();

// Writes the UTF-8 `text` (whole characters) to `stream`: a console shows it as text, a file or a pipe
// gets the bytes unchanged, for the scripts that read them. What the stream buffered comes first.
void writeText(std::FILE* stream, std::string_view text);

}  // namespace host
