// Target codes of the timer and counter coils TIM and TIMD: chosen by the coil's device, its number and
// the kind of its set value. A combination without a row has no translation.
#pragma once

#include <cstdint>
#include <span>

#include "progfile/operand_kinds.h"

namespace codegen {

// What follows the coil's item (code, coil number).
enum class SetValueItems : std::uint8_t {
    Operand,      // one operand item: the set value's kind and number
    TwoOperands,  // the operand items of entries 1 and 2 (an index register as set value)
    WholeValue,   // one item holding the set value's whole 32-bit value, without a kind item
};

struct TimerCode {
    std::uint16_t device;  // kind of entry 0
    std::uint32_t first;   // device number range, compared unsigned, both ends included
    std::uint32_t last;
    std::uint16_t setValue;  // kind of entry 1
    std::uint16_t code;
    SetValueItems follows;
};

inline constexpr std::uint32_t kAnyNumber = 0xFFFFFFFFu;

namespace timer_rows {
namespace k = progfile::kind;
using enum SetValueItems;

// clang-format off
inline constexpr TimerCode kTimCodes[] = {
//   device  first  last        set value  code  follows
    {k::T,   250,   kAnyNumber, k::D,      174,  Operand},
    {k::T,   250,   kAnyNumber, k::K,      173,  Operand},
    {k::T,   246,   249,        k::D,      172,  Operand},
    {k::T,   246,   249,        k::K,      171,  Operand},
    {k::T,   200,   245,        k::D,      170,  Operand},
    {k::T,   200,   245,        k::K,      169,  Operand},
    {k::T,     0,   199,        k::K,      167,  Operand},
    {k::T,     0,   199,        k::D,      168,  Operand},
    {k::T,     0,   199,        k::V,      175,  TwoOperands},
    {k::T,     0,   199,        k::Z,      176,  TwoOperands},
    {k::C,     0,   199,        k::K,      177,  Operand},
    {k::C,     0,   199,        k::D,      178,  Operand},
    {k::C,     0,   199,        k::V,      181,  TwoOperands},
    {k::C,     0,   199,        k::Z,      182,  TwoOperands},
    {k::C,   200,   kAnyNumber, k::D,      180,  WholeValue},
    {k::C,   200,   kAnyNumber, k::K,      179,  WholeValue},
};

// TIMD writes a D set value as an operand item, where TIM writes a high counter's D set value whole.
inline constexpr TimerCode kTimdCodes[] = {
//   device  first  last        set value  code  follows
    {k::C,     0,   kAnyNumber, k::D,      180,  Operand},
    {k::C,     0,   kAnyNumber, k::K,      179,  WholeValue},
    {k::C,     0,   kAnyNumber, k::K32,    179,  WholeValue},
};
// clang-format on
}  // namespace timer_rows

using timer_rows::kTimCodes;
using timer_rows::kTimdCodes;

constexpr const TimerCode* findTimerCode(std::span<const TimerCode> codes, std::uint16_t device, std::uint32_t number,
                                         std::uint16_t setValue) {
    for (const auto& row : codes)
        if (row.device == device && row.setValue == setValue && number >= row.first && number <= row.last) return &row;
    return nullptr;
}

// At most one row may answer any coil, or the table would depend on its own order.
consteval bool rowsDoNotOverlap(std::span<const TimerCode> codes) {
    for (std::size_t a = 0; a < codes.size(); ++a)
        for (std::size_t b = a + 1; b < codes.size(); ++b)
            if (codes[a].device == codes[b].device && codes[a].setValue == codes[b].setValue &&
                codes[a].first <= codes[b].last && codes[b].first <= codes[a].last)
                return false;
    return true;
}
static_assert(rowsDoNotOverlap(kTimCodes));
static_assert(rowsDoNotOverlap(kTimdCodes));

}  // namespace codegen
