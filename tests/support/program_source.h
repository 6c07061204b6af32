// Test support: builds *.wpg bytes from a readable program source, so fixtures are never opaque bytes.
//
// One statement per line; '#' starts a comment. Statements:
//   mode 0x80000000           the header's mode word (default 0x04000000, ladder)
//   signature 40 00 23 01     the header's first four bytes (default 40 00 22 01)
//   raw 03 00 05              bytes as they stand (damaged tokens, foreign type bytes)
//   fill 3                    that many filler bytes
//   LD X0                     an instruction by its listing name, then its operands
// Instruction names take "/n" to pick the n-byte token (LD/4, MOVP is already the 6-byte form) and
// "@class" to pick among rows of one name (SORT@220). Operands: M S X Y D R T C Z V P I N K H followed by
// the number (X and Y in octal, H in hexadecimal), "/n" to force the token length (K5/7, T256/5, R70000/6),
// "~K4" "~Z1" "~V0" for the digit-count and index modifiers, and "_" for a placeholder.
// Without "/n" an operand takes the shortest token that holds its number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wpgtest {

struct CompileResult {
    std::vector<std::uint8_t> bytes;
    std::string error;  // "line N: ..." when the source has a mistake; bytes are then empty
    bool ok() const { return error.empty(); }
};

CompileResult compileSource(std::string_view source);

// Bytes from hexadecimal pairs separated by spaces: "03 00 03"; empty when the text is not that.
std::vector<std::uint8_t> hexBytes(std::string_view hex);

// A whole file: the default header followed by these token bytes.
std::vector<std::uint8_t> withHeader(const std::vector<std::uint8_t>& tokens,
                                     std::uint32_t modeWord = 0x04000000);

}  // namespace wpgtest
