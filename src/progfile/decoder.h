// The instruction decoder: reads the program one token per call and says what the token is.
#pragma once

#include <array>
#include <cstdint>

#include "progfile/file_format.h"
#include "progfile/program_buffer.h"

namespace progfile {

struct Operand {
    std::int32_t value = 0;
    std::uint16_t kind = 0;
};

// Each call overwrites only what its token sets; everything else keeps the value of earlier calls.
struct DecodedToken {
    std::int32_t classCode = 0;     // 1..573 for instructions, 0 for operands, placeholders, foreign tokens
    std::int32_t operandCount = 0;  // instructions and placeholders set it; operand tokens leave it
    Operand operand;
};

inline constexpr std::size_t kMaxEntries = 12;

// One instruction with its operand entries, as the translation gathers it.
struct DecodedInstruction {
    std::uint16_t classCode = 0;
    std::uint16_t entryCount = 0;  // operands plus one for every modifier entry
    std::array<Operand, kMaxEntries> entries{};
};

// What the last call did to the DecodedToken, for callers that must tell a fresh result from a stale one.
enum class TokenEffect : std::uint8_t {
    Instruction,  // class code and operand count set
    Operand,      // class code 0, value and kind set
    NoDevice,     // placeholder or foreign token: class 0, count 0, kind 19
    Nothing,      // a token that names nothing (or a wrong closing byte): the record is unchanged
    EndOfData,    // filler reached the end of the file
};

class Decoder {
public:
    explicit Decoder(const ProgramBuffer& buffer) : m_buffer(&buffer) {}

    // Reads one token other than filler and updates `token`. False once filler has carried the read
    // position to the end of the file; every later call moves one byte on and is false again.
    bool decodeNextToken();

    // Zeroes the record and the effect; the read position is the caller's.
    void resetToken() {
        token = {};
        effect = TokenEffect::Nothing;
    }

    std::int32_t readPosition = kTokenStreamOffset;
    DecodedToken token;
    TokenEffect effect = TokenEffect::Nothing;

private:
    const ProgramBuffer* m_buffer;
};

}  // namespace progfile
