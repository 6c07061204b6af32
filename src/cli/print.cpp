#include "cli/print.h"

#include <cstdarg>
#include <string>

#include "host/console.h"

namespace cli {

void print(std::FILE* stream, std::string_view text) { host::writeText(stream, text); }

void printFormatted(std::FILE* stream, const char* pattern, ...) {
    std::va_list values;
    va_start(values, pattern);
    std::va_list again;
    va_copy(again, values);
    const int length = std::vsnprintf(nullptr, 0, pattern, values);
    va_end(values);
    if (length > 0) {
        std::string text(static_cast<std::size_t>(length), '\0');
        // vsnprintf writes the terminating null too: the string's own one is there for it.
        std::vsnprintf(text.data(), text.size() + 1, pattern, again);
        host::writeText(stream, text);
    }
    va_end(again);
}

}  // namespace cli
