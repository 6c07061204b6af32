// The system's texts with a number or a name in them ("PLC代码量为:%d") are printf patterns; this is
// the one place that fills them in, for every room.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace common {

// One value for a pattern's mark: a whole number of up to 64 bits, or a text.
class FormatValue {
public:
    enum class Kind : std::uint8_t { Signed, Unsigned, Text };

    template <std::signed_integral T>
    FormatValue(T value) : m_kind(Kind::Signed), m_signed(value) {}
    template <std::unsigned_integral T>
    FormatValue(T value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    FormatValue(std::string_view text) : m_kind(Kind::Text), m_text(text) {}
    FormatValue(const char* text) : m_kind(Kind::Text), m_text(text) {}
    FormatValue(const std::string& text) : m_kind(Kind::Text), m_text(text) {}

    Kind kind() const { return m_kind; }
    std::int64_t asSigned() const { return m_kind == Kind::Signed ? m_signed : static_cast<std::int64_t>(m_unsigned); }
    std::uint64_t asUnsigned() const {
        return m_kind == Kind::Unsigned ? m_unsigned : static_cast<std::uint64_t>(m_signed);
    }
    std::string_view text() const { return m_text; }

private:
    Kind m_kind;
    std::int64_t m_signed = 0;
    std::uint64_t m_unsigned = 0;
    std::string_view m_text;
};

// Fills the marks of `pattern` left to right with `values`, as printf does for the marks the texts use:
// %d and %i, %u, %x and %X, %s and %%, with the flags '-' and '0' and a width. A whole number is written as
// the value it is, however wide (the address tools count in 64 bits). A mark without a value left for it
// stays in the text as it is written ("%d and %d" with one value gives "1 and %d"); so does a mark given a
// value of the other kind (a text for %d, a number for %s), which uses the value up.
std::string formatValues(std::string_view pattern, std::span<const FormatValue> values);

template <typename... Args>
std::string formatText(std::string_view pattern, const Args&... args) {
    const std::array<FormatValue, sizeof...(Args)> values{FormatValue(args)...};
    return formatValues(pattern, values);
}

}  // namespace common
