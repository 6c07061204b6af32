/*
 * Fills printf-style patterns. formatValues copies the plain text between marks, readMark parses
 * each '%' mark, and appendFilled writes the next value padded to the mark's width, with
 * numberText and digitsOf supplying the digits. Values are used strictly left to right: %%, an
 * unknown mark or a mark with no value left uses none, while a kind mismatch uses one up.
 */
#include "common/format.h"

#include <charconv>
#include <cstddef>

namespace common {

namespace {

// One mark as the pattern writes it: '%', the flags, the width, the conversion letter.
struct Mark {
    bool leftAligned = false;
    bool zeroPadded = false;
    std::size_t width = 0;
    char conversion = 0;
    std::size_t length = 0;  // of the whole mark, '%' included
};

// The mark at the start of `text` (which begins with '%'); no conversion when it is none we fill.
Mark readMark(std::string_view text) {
    Mark mark;
    std::size_t at = 1;
    // Flags come before the width, so in "%010d" the first '0' is a flag and "10" is the width.
    // Both flags may be set, and '-' then wins in appendFilled.
    for (; at < text.size() && (text[at] == '-' || text[at] == '0'); ++at)
        (text[at] == '-' ? mark.leftAligned : mark.zeroPadded) = true;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        mark.width = mark.width * 10 + static_cast<std::size_t>(text[at] - '0');
    if (at < text.size() && std::string_view("diuxXs%").find(text[at]) != std::string_view::npos) {
        mark.conversion = text[at];
        mark.length = at + 1;
    }
    return mark;
}

std::string digitsOf(std::uint64_t value, int base, bool upper) {
    char digits[24];
    // At most 20 decimal or 16 hex digits are written, and to_chars adds no terminator, so the
    // text is cut at the returned end.
    const auto end = std::to_chars(digits, digits + sizeof digits, value, base).ptr;
    std::string text(digits, end);
    if (upper)
        for (char& c : text)
            if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The number as the conversion writes it, its sign apart so that zeros can go between.
std::string numberText(const FormatValue& value, char conversion, bool& negative) {
    negative = false;
    switch (conversion) {
        case 'd':
        case 'i': {
            const std::int64_t number = value.asSigned();
            negative = number < 0;
            const auto bits = static_cast<std::uint64_t>(number);
            // Negating in unsigned arithmetic keeps the most negative value whole: INT64_MIN gives
            // the bits 0x8000000000000000, and 0 minus those is the same bits, read as
            // 9223372036854775808.
            const std::uint64_t magnitude = negative ? 0 - bits : bits;
            return digitsOf(magnitude, 10, false);
        }
        case 'u': return digitsOf(value.asUnsigned(), 10, false);
        default: return digitsOf(value.asUnsigned(), 16, conversion == 'X');
    }
}

void appendFilled(std::string& text, const Mark& mark, const FormatValue& value) {
    bool negative = false;
    std::string body =
        mark.conversion == 's' ? std::string(value.text()) : numberText(value, mark.conversion, negative);
    const std::size_t length = body.size() + (negative ? 1 : 0);
    // The width counts the sign, and for %s it counts bytes. For -42 under %05d the length is 3,
    // so two zeros go between the sign and the digits, giving -0042.
    const std::size_t padding = mark.width > length ? mark.width - length : 0;
    if (mark.leftAligned) {
        text.append(negative ? "-" : "").append(body).append(padding, ' ');
    } else if (mark.zeroPadded && mark.conversion != 's') {
        text.append(negative ? "-" : "").append(padding, '0').append(body);
    } else {
        text.append(padding, ' ').append(negative ? "-" : "").append(body);
    }
}

}  // namespace

std::string formatValues(std::string_view pattern, std::span<const FormatValue> values) {
    std::string text;
    text.reserve(pattern.size() + 8 * values.size());
    auto value = values.begin();
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t percent = pattern.find('%', at);
        // When no '%' is left, percent - at wraps to a huge count that substr clamps, so the rest
        // of the pattern is copied before the loop ends.
        text.append(pattern.substr(at, percent - at));
        if (percent == std::string_view::npos) break;
        const Mark mark = readMark(pattern.substr(percent));
        // An unknown mark advances past its '%' alone, so only that byte is echoed below, and what
        // followed it is read again as plain text.
        at = percent + (mark.length > 0 ? mark.length : 1);
        if (mark.conversion == '%') {
            text += '%';
        } else if (mark.conversion == 0 || value == values.end()) {
            text.append(pattern.substr(percent, at - percent));
        } else {
            const bool wantsText = mark.conversion == 's';
            if (wantsText == (value->kind() == FormatValue::Kind::Text))
                appendFilled(text, mark, *value);
            else
                text.append(pattern.substr(percent, at - percent));
            ++value;
        }
    }
    return text;
}

}  // namespace common
