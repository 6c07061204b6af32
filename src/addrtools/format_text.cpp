/*
 * Fills decimal numbers into message patterns in place of each "%d", left to right.
 */
#include "addrtools/format_text.h"

#include <charconv>

namespace addrtools {

std::string formatText(std::string_view pattern, std::initializer_list<std::int64_t> values) {
    std::string text;
    text.reserve(pattern.size() + 8 * values.size());
    auto value = values.begin();
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t mark = pattern.find("%d", at);
        // Once the values run out, the loop stops and any later "%d" is copied unchanged.
        if (mark == std::string_view::npos || value == values.end()) break;
        text.append(pattern, at, mark - at);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, *value++).ptr;
        text.append(digits, end);
        at = mark + 2;
    }
    // Copies what follows the last filled mark: "X%d/Y%d" with {5} gives "X5/Y%d".
    text.append(pattern.substr(std::min(at, pattern.size())));
    return text;
}

}  // namespace addrtools
