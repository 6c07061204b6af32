/*
 * Arguments pass through as given, the console needs no preparation, and text is written byte for
 * byte.
 */
#include "host/console.h"

namespace host {

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void prepareConsole() {}

void writeText(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace host
