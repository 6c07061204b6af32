/*
 * Tests readToken, which reads one token at a position, moves the position past it and reports the
 * token's status (Complete, Filler, BadClosing or Foreign) and its value. Each table case walks a
 * raw stream with no header and records the status and new position after every read. A further
 * test checks value byte order, 7-byte values, and how operandNumber joins a 6-byte token's fifth
 * byte.
 */
#include "progfile/token_reader.h"

#include <gtest/gtest.h>

#include "support/program_source.h"

namespace progfile {
namespace {

// Steps through raw stream bytes (no header) and returns the offset of every token start after the first.
std::vector<std::pair<TokenStatus, std::int32_t>> walk(const std::vector<std::uint8_t>& stream) {
    ProgramBuffer buffer;
    buffer.assign(stream.data(), stream.size());
    std::vector<std::pair<TokenStatus, std::int32_t>> steps;
    std::int32_t position = 0;
    // The loop ends only because each read moves the position forward, by at least one byte in
    // every case below.
    while (position < buffer.fileSize) {
        const RawToken token = readToken(buffer, position);
        steps.emplace_back(token.status, position);
    }
    return steps;
}

using S = TokenStatus;

struct WalkCase {
    const char* name;
    const char* hex;
    std::vector<std::pair<TokenStatus, std::int32_t>> steps;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class TokenWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(TokenWalk, StepsAsTheLayoutSays) {
    EXPECT_EQ(walk(wpgtest::hexBytes(GetParam().hex)), GetParam().steps);
}

// A wrong closing byte still advances by the length byte (3). A 9-byte foreign token advances 9
// when its closing byte matches and only 2 when it does not. Type 01 takes one byte and type 00
// takes two. 05 4C 05 runs past the end and advances the full 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenWalk,
    ::testing::Values(
        WalkCase{"ldX10ThenEnd", "03 00 03 04 9C 08 04 03 34 03", {{S::Complete, 3}, {S::Complete, 7}, {S::Complete, 10}}},
        WalkCase{"fillerRun", "02 02 03 00 03", {{S::Filler, 1}, {S::Filler, 2}, {S::Complete, 5}}},
        WalkCase{"wrongClosingKeepsLength", "03 00 05 03 00 03", {{S::BadClosing, 3}, {S::Complete, 6}}},
        WalkCase{"nineByteForeignToken", "09 01 02 03 04 05 06 07 09 03 00 03", {{S::Foreign, 9}, {S::Complete, 12}}},
        WalkCase{"foreignWithoutClosingSkipsTwo", "09 01 03 00 03 05 06 07 08", {{S::Foreign, 2}, {S::Complete, 5},
                                                                                 {S::BadClosing, 10}}},
        WalkCase{"typeOneIsOneByte", "01 03 00 03", {{S::Foreign, 1}, {S::Complete, 4}}},
        WalkCase{"typeZeroTakesTheNextByte", "00 00 03 00 03", {{S::Foreign, 2}, {S::Complete, 5}}},
        WalkCase{"typeZeroAfterAZero", "00 00 00 00 03 00 03", {{S::Foreign, 2}, {S::Foreign, 4}, {S::Complete, 7}}},
        WalkCase{"tokenRunningPastTheEnd", "05 4C 05", {{S::BadClosing, 5}}},
        WalkCase{"typeFFClosesOnlyInsideTheBuffer", "FF 00", {{S::Foreign, 2}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadToken, ValuesAreLittleEndianAndSevenByteValuesAreWhole) {
    ProgramBuffer buffer;
    const auto bytes = wpgtest::hexBytes("05 E8 FF FF 05 07 E8 FF FF FF FF 07 06 AF 10 00 01 06");
    buffer.assign(bytes.data(), bytes.size());
    std::int32_t position = 0;
    // The 5-byte token's two value bytes read little-endian as 0xFFFF; the 7-byte token's four
    // bytes give 0xFFFFFFFF.
    EXPECT_EQ(readToken(buffer, position).value, 0xFFFFu);
    EXPECT_EQ(readToken(buffer, position).value, 0xFFFFFFFFu);
    const RawToken r = readToken(buffer, position);
    EXPECT_EQ(r.value, 16u);
    EXPECT_EQ(r.fifth, 1);
    // With true, operandNumber adds the fifth byte as the high part: 1 × 65536 + 16 = 65552. With
    // false it returns the value alone.
    EXPECT_EQ(operandNumber(r, true), 65552u);
    EXPECT_EQ(operandNumber(r, false), 16u);
}

}  // namespace
}  // namespace progfile
