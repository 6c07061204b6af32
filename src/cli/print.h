// Everything plcburn prints passes through here, so that a Windows console shows the system's texts
// as text while a file or a pipe gets the UTF-8 bytes (host::writeText says how).
#pragma once

#include <cstdio>
#include <string_view>

namespace cli {

void print(std::FILE* stream, std::string_view text);

// printf's pattern and values, the whole text written at once.
[[gnu::format(printf, 2, 3)]] void printFormatted(std::FILE* stream, const char* pattern, ...);

}  // namespace cli
