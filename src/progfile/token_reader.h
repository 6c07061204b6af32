// The one way every reader steps through the token stream.
#pragma once

#include <cstdint>

#include "progfile/program_buffer.h"

namespace progfile {

enum class TokenStatus : std::uint8_t {
    Filler,      // the one-byte filler 0x02
    Complete,    // a 3- to 7-byte token whose closing byte repeats its type byte
    BadClosing,  // a 3- to 7-byte token with a wrong closing byte: stepped over, names nothing
    Foreign,     // a type byte outside 2..7: stepped over whole or with the byte after it
};

struct RawToken {
    TokenStatus status = TokenStatus::Filler;
    std::uint8_t type = 0;    // the type byte; for 3..7 also the token's length
    std::uint8_t code = 0;    // the code byte (Complete and BadClosing)
    std::uint32_t value = 0;  // the value field: one byte, 16 bits or 32 bits by length
    std::uint8_t fifth = 0;   // the byte after the 16-bit value of a 6-byte token
};

// Reads the token at `position` and moves `position` past it.
RawToken readToken(const ProgramBuffer& buffer, std::int32_t& position);

// Code 128 in any complete token, or code 130 with value byte 0 in a 4-byte token: no device.
constexpr bool isPlaceholder(const RawToken& token) {
    return token.status == TokenStatus::Complete &&
           (token.code == kPlaceholderCode ||
            (token.code == kPlaceholderZeroCode && token.type == 4 && token.value == 0));
}

// The number an operand token carries. A 6-byte token's fifth byte is the high part when `withFifth`.
constexpr std::uint32_t operandNumber(const RawToken& token, bool withFifth) {
    if (token.type == 6 && withFifth) return token.fifth * 65536u + token.value;
    return token.value;
}

}  // namespace progfile
