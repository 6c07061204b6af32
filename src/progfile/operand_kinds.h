// Operand kind codes: the decoder gives them, the code image stores them, the translation selects by them.
#pragma once

#include <cstdint>

namespace progfile::kind {

// Modifiers stand among an instruction's operand tokens but are not operands of it.
inline constexpr std::uint16_t IndexV = 1;
inline constexpr std::uint16_t IndexZ = 2;
inline constexpr std::uint16_t DigitCount = 3;  // the n of KnX, KnY, KnM, KnS

inline constexpr std::uint16_t V = 4;
inline constexpr std::uint16_t Z = 5;
inline constexpr std::uint16_t X = 6;
inline constexpr std::uint16_t Y = 7;
inline constexpr std::uint16_t T = 8;
inline constexpr std::uint16_t C = 9;
inline constexpr std::uint16_t S = 10;
inline constexpr std::uint16_t M = 11;
inline constexpr std::uint16_t N = 13;
inline constexpr std::uint16_t P = 14;
inline constexpr std::uint16_t I = 15;
inline constexpr std::uint16_t D = 16;
inline constexpr std::uint16_t K = 17;
inline constexpr std::uint16_t H = 18;
inline constexpr std::uint16_t NoDevice = 19;  // placeholders and stepped-over tokens
inline constexpr std::uint16_t R = 20;
inline constexpr std::uint16_t K32 = 21;
inline constexpr std::uint16_t H32 = 22;

constexpr bool isModifier(std::uint16_t k) { return k <= DigitCount; }

}  // namespace progfile::kind
