// Every operand token form: which kind the decoder gives it and how the listing writes it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "progfile/operand_kinds.h"

namespace progfile {

enum class NumberStyle : std::uint8_t { Decimal, Octal, Hex };

struct OperandRow {
    std::uint8_t code;
    std::string_view prefix;
    NumberStyle style;
    bool counts;  // false for the modifiers: their text has no spaces and joins the operand after it
    // Kind by token length 4, 5, 6, 7; 0 where the decoder does not recognise that length.
    std::array<std::uint16_t, 4> kindByLength;
    std::uint8_t listedLengths;  // bit n set: the listing writes the n-byte token
    // Whether a 6-byte token's fifth byte is part of the decoded value (x * 65536 + value). The listing
    // always includes it; the decoder drops it for R.
    bool decoderUsesFifth;
};

namespace detail {
constexpr std::uint8_t lengths(std::initializer_list<int> ls) {
    std::uint8_t bits = 0;
    for (int l : ls) bits = static_cast<std::uint8_t>(bits | (1u << l));
    return bits;
}
}  // namespace detail

// clang-format off
inline constexpr OperandRow kOperandRows[] = {
//  code  prefix  style                 counts  kind by length 4..7                     listed lengths              fifth
    {144, "M",  NumberStyle::Decimal, true,  {kind::M,  kind::M,  0,        0},        detail::lengths({4, 5}),       false},
    {152, "S",  NumberStyle::Decimal, true,  {kind::S,  kind::S,  0,        0},        detail::lengths({4, 5}),       false},
    {156, "X",  NumberStyle::Octal,   true,  {kind::X,  0,        0,        0},        detail::lengths({4}),          false},
    {157, "Y",  NumberStyle::Octal,   true,  {kind::Y,  0,        0,        0},        detail::lengths({4}),          false},
    {168, "D",  NumberStyle::Decimal, true,  {kind::D,  kind::D,  0,        0},        detail::lengths({4, 5}),       false},
    {175, "R",  NumberStyle::Decimal, true,  {kind::R,  kind::R,  kind::R,  0},        detail::lengths({4, 5, 6}),    false},
    {194, "T",  NumberStyle::Decimal, true,  {kind::T,  0,        0,        0},        detail::lengths({4, 5}),       false},
    {197, "C",  NumberStyle::Decimal, true,  {kind::C,  0,        0,        0},        detail::lengths({4, 5}),       false},
    {204, "Z",  NumberStyle::Decimal, true,  {kind::Z,  0,        0,        0},        detail::lengths({4}),          false},
    {205, "V",  NumberStyle::Decimal, true,  {kind::V,  0,        0,        0},        detail::lengths({4}),          false},
    {208, "P",  NumberStyle::Decimal, true,  {kind::P,  0,        0,        0},        detail::lengths({4}),          false},
    {209, "I",  NumberStyle::Decimal, true,  {kind::I,  0,        0,        0},        detail::lengths({4}),          false},
    {210, "N",  NumberStyle::Decimal, true,  {kind::N,  0,        0,        0},        detail::lengths({4}),          false},
    {232, "K",  NumberStyle::Decimal, true,  {kind::K,  kind::K,  kind::K32, kind::K32}, detail::lengths({4, 5, 6, 7}), true},
    {233, "K",  NumberStyle::Decimal, true,  {kind::K,  kind::K,  kind::K32, kind::K32}, detail::lengths({4, 5, 6, 7}), true},
    {234, "H",  NumberStyle::Hex,     true,  {kind::H,  kind::H,  kind::H32, kind::H32}, detail::lengths({4, 5, 6, 7}), true},
    {235, "H",  NumberStyle::Hex,     true,  {kind::H,  kind::H,  kind::H32, kind::H32}, detail::lengths({4, 5, 6, 7}), true},
    {240, "Z",  NumberStyle::Decimal, false, {kind::IndexZ, 0,    0,        0},        detail::lengths({4}),          false},
    {241, "K",  NumberStyle::Decimal, false, {kind::DigitCount, 0, 0,       0},        detail::lengths({4}),          false},
    {244, "V",  NumberStyle::Decimal, false, {kind::IndexV, 0,    0,        0},        detail::lengths({4}),          false},
};
// clang-format on

constexpr const OperandRow* findOperandRow(std::uint8_t code) {
    for (const auto& row : kOperandRows)
        if (row.code == code) return &row;
    return nullptr;
}

// The decoder's kind for an n-byte token of this row, 0 when it does not recognise it.
constexpr std::uint16_t decodedKind(const OperandRow& row, std::uint8_t length) {
    return length >= 4 && length <= 7 ? row.kindByLength[length - 4u] : 0;
}

constexpr bool isListed(const OperandRow& row, std::uint8_t length) {
    return length < 8 && (row.listedLengths & (1u << length)) != 0;
}

}  // namespace progfile
