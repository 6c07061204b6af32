// What a command-line program's main() needs from the system before it reads its arguments or prints a
// line: the arguments as UTF-8, and a console that shows UTF-8. Both are nothing to do on POSIX, where
// both are bytes in the user's (UTF-8) locale; Windows hands the arguments over in the ANSI code page
// unless asked for the wide command line, and its console shows its own code page unless told otherwise.
#pragma once

#include <string>
#include <vector>

namespace host {

// The program's arguments in UTF-8, the program's name first.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Makes the console show UTF-8 output as text.
void prepareConsole();

}  // namespace host
