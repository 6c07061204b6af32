// Opening a file by its UTF-8 name. fopen() takes the name as bytes on POSIX, but in the ANSI code page on
// Windows, where a name outside it (Chinese on a Western system) cannot be opened that way.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// As std::fopen(path, mode), for a path in UTF-8; errno says why on failure.
std::FILE* openFile(const std::string& path, const char* mode);

}  // namespace host
