// Byte layout of a ladder program file (*.wpg): a 68-byte header, then tokens back to back.
#pragma once

#include <array>
#include <cstdint>

namespace progfile {

inline constexpr std::array<std::uint8_t, 4> kSignature = {0x40, 0x00, 0x22, 0x01};

inline constexpr std::int32_t kModeWordOffset = 64;
inline constexpr std::int32_t kTokenStreamOffset = 68;

// The mode word is the only big-endian value in the file.
inline constexpr std::uint32_t kModeLadder = 0x04000000;
inline constexpr std::uint32_t kModeLadderAlt = 0x0400FFFF;
inline constexpr std::uint32_t kModeSfc = 0x80000000;

// A one-byte token that means nothing; it also stands for every byte past the end of the file.
inline constexpr std::uint8_t kFiller = 0x02;

// Code bytes below this name instructions, the others name operands.
inline constexpr std::uint8_t kFirstOperandCode = 0x80;

// END (code 52 in a 3- or 4-byte token) ends the program for every reader.
inline constexpr std::uint8_t kEndCode = 52;

// The two placeholder forms: code 128 in any token, code 130 with value byte 0 in a 4-byte token.
inline constexpr std::uint8_t kPlaceholderCode = 0x80;
inline constexpr std::uint8_t kPlaceholderZeroCode = 0x82;

}  // namespace progfile
