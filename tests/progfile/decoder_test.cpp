/*
 * Checks Decoder::decodeNextToken against hand-written token streams placed after a ladder header
 * by the support helpers. Each token carries its length in its first byte and again in its last,
 * as in 04 9C 0A 04, and a wrong closing byte makes it set nothing. The parameterised cases decode
 * a fixed LD and X operand, then one token, and compare the record left after that third call. The
 * plain tests cover the end of the data, cut-off tokens, the effect reported per call and how
 * readPosition moves past the end.
 */
#include "progfile/decoder.h"

#include <gtest/gtest.h>

#include "progfile/operand_kinds.h"
#include "support/program_source.h"

namespace progfile {
namespace {

// Holds the fields the tests compare; defaulted equality lets a whole record be checked in one
// EXPECT_EQ, and PrintTo shows it when that fails.
struct Snapshot {
    bool result;
    std::int32_t classCode;
    std::int32_t operandCount;
    std::int32_t value;
    std::uint16_t kind;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "{" << s.result << ", class " << s.classCode << ", count " << s.operandCount << ", value " << s.value
        << ", kind " << s.kind << "}";
}

// Decodes the token stream (placed after a ladder header) and snapshots the record after each call.
std::vector<Snapshot> decodeAll(const char* hex, std::size_t calls) {
    const auto file = wpgtest::withHeader(wpgtest::hexBytes(hex));
    ProgramBuffer buffer;
    buffer.assign(file.data(), file.size());
    Decoder decoder(buffer);
    std::vector<Snapshot> snapshots;
    for (std::size_t i = 0; i < calls; ++i) {
        // Calls may go on past the end so that a test can see the result stay false; the record is
        // still snapshotted each time, showing what the end leaves in it.
        const bool result = decoder.decodeNextToken();
        const auto& t = decoder.token;
        snapshots.push_back({result, t.classCode, t.operandCount, t.operand.value, t.operand.kind});
    }
    return snapshots;
}

struct DecodeCase {
    const char* name;
    const char* hex;
    Snapshot last;  // the record after decoding every token of the stream
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeToken : public ::testing::TestWithParam<DecodeCase> {};

// The record starts from an LD X12 so that "sets nothing" and "leaves the count" are visible.
constexpr const char* kPrefix = "03 00 03 04 9C 0A 04 ";

// Three calls decode the LD, the X operand, then the case's own token; only the last snapshot is
// compared.
TEST_P(DecodeToken, SetsWhatTheTokenNames) {
    const std::string hex = std::string(kPrefix) + GetParam().hex;
    const auto snapshots = decodeAll(hex.c_str(), 3);
    EXPECT_EQ(snapshots.back(), GetParam().last);
}

// The record after the prefix holds class 0 and count 1, left by the X operand, and value 10 from
// its byte 0x0A. A case expecting exactly this shows its token changed nothing.
constexpr Snapshot kAfterPrefix{true, 0, 1, 10, kind::X};

// Operand values are little-endian. A0 86 01 gives 0x0186A0 = 100000 as K32, and A0 86 alone gives
// 0x86A0 = 34464 as K with no sign, while FF FF FF FF gives -1. In the R case only 10 00 is used,
// giving 16, and the fifth byte 01 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeToken,
    ::testing::Values(
        DecodeCase{"ldp", "04 02 02 04", {true, 3, 1, 10, kind::X}},
        DecodeCase{"ldpWithOtherValueByteSetsNothing", "04 02 01 04", kAfterPrefix},
        DecodeCase{"ld4ByteAnyValue", "04 00 7F 04", {true, 1, 1, 10, kind::X}},
        DecodeCase{"out4ByteNamesNothing", "04 20 00 04", kAfterPrefix},
        DecodeCase{"mov", "05 4C 05 00 05", {true, 120, 2, 10, kind::X}},
        DecodeCase{"movpAnyFifthByte", "06 4C 05 00 77 06", {true, 122, 2, 10, kind::X}},
        DecodeCase{"andeq", "06 40 05 00 11 06", {true, 368, 2, 10, kind::X}},
        DecodeCase{"compareWithUnknownFormSetsNothing", "06 40 05 00 13 06", kAfterPrefix},
        DecodeCase{"unknownAppliedValueSetsNothing", "05 4C FF 00 05", kAfterPrefix},
        DecodeCase{"forpIsListingOnly", "06 6A 03 00 00 06", kAfterPrefix},
        DecodeCase{"k6Byte", "06 E8 A0 86 01 06", {true, 0, 1, 100000, kind::K32}},
        DecodeCase{"k5ByteUnsigned", "05 E8 A0 86 05", {true, 0, 1, 34464, kind::K}},
        DecodeCase{"k5ByteFFFFIsNotMinusOne", "05 E8 FF FF 05", {true, 0, 1, 65535, kind::K}},
        DecodeCase{"k7ByteSigned", "07 E8 FF FF FF FF 07", {true, 0, 1, -1, kind::K32}},
        DecodeCase{"h7Byte", "07 EB 78 56 34 12 07", {true, 0, 1, 0x12345678, kind::H32}},
        DecodeCase{"rSixByteDropsFifth", "06 AF 10 00 01 06", {true, 0, 1, 16, kind::R}},
        DecodeCase{"t5ByteSetsNothing", "05 C2 00 01 05", kAfterPrefix},
        DecodeCase{"digitCountModifier", "04 F1 04 04", {true, 0, 1, 4, kind::DigitCount}},
        DecodeCase{"placeholder128", "04 80 00 04", {true, 0, 0, 10, kind::NoDevice}},
        DecodeCase{"placeholder128ThreeByte", "03 80 03", {true, 0, 0, 10, kind::NoDevice}},
        DecodeCase{"placeholder130", "04 82 00 04", {true, 0, 0, 10, kind::NoDevice}},
        DecodeCase{"code130WithValueSetsNothing", "04 82 01 04", kAfterPrefix},
        DecodeCase{"wrongClosingSetsNothing", "05 4C 05 00 04", kAfterPrefix},
        DecodeCase{"unknownOperandCodeSetsNothing", "04 FF 01 04", kAfterPrefix},
        DecodeCase{"tenByteForeignToken", "0A 01 02 03 04 05 06 07 08 0A", {true, 0, 0, 10, kind::NoDevice}}),
    [](const auto& p) { return std::string(p.param.name); });

// After LD and X, the token 03 34 03 sets class 23 with count 0 and leaves the operand's value and
// kind in place; the fourth and fifth calls find only the end.
TEST(DecodeNextToken, WalksLdX10End) {
    const auto s = decodeAll("03 00 03 04 9C 08 04 03 34 03", 5);
    EXPECT_EQ(s[0], (Snapshot{true, 1, 1, 0, 0}));
    EXPECT_EQ(s[1], (Snapshot{true, 0, 1, 8, kind::X}));
    EXPECT_EQ(s[2], (Snapshot{true, 23, 0, 8, kind::X}));
    EXPECT_FALSE(s[3].result);
    EXPECT_FALSE(s[4].result) << "calls after the end stay false";
}

// The bytes 02 02 02 after the LD are taken as the end, not as a token, so the second call already
// returns false.
TEST(DecodeNextToken, FillerUpToTheEndIsTheEnd) {
    const auto s = decodeAll("03 00 03 02 02 02", 3);
    EXPECT_TRUE(s[0].result);
    EXPECT_FALSE(s[1].result);
    EXPECT_FALSE(s[2].result);
}

// 05 4C 05 declares five bytes but only three remain. The second call still returns true yet
// leaves the LD's record, and the third returns false.
TEST(DecodeNextToken, TokenRunningPastTheEndIsReadThenTheEnd) {
    const auto s = decodeAll("03 00 03 05 4C 05", 3);
    EXPECT_EQ(s[1], (Snapshot{true, 1, 1, 0, 0})) << "the cut-off MOV sets nothing";
    EXPECT_FALSE(s[2].result);
}

// The stream is an LD, a MOV whose applied value FF is unknown, the operand 04 9C 00 04, the
// placeholder 04 80 00 04, then the end. effect tells after each call whether the record was set
// and by which sort of token.
TEST(DecodeNextToken, ReportsWhetherTheRecordIsFresh) {
    const auto file = wpgtest::withHeader(wpgtest::hexBytes("03 00 03 05 4C FF 00 05 04 9C 00 04 04 80 00 04"));
    ProgramBuffer buffer;
    buffer.assign(file.data(), file.size());
    Decoder decoder(buffer);
    const TokenEffect expected[] = {TokenEffect::Instruction, TokenEffect::Nothing, TokenEffect::Operand,
                                    TokenEffect::NoDevice, TokenEffect::EndOfData};
    for (const TokenEffect e : expected) {
        decoder.decodeNextToken();
        EXPECT_EQ(decoder.effect, e);
    }
}

// With only an LD after the header, the second call reaches the end with readPosition at or past
// fileSize. Each further call still adds exactly one to it rather than leaving it in place.
TEST(DecodeNextToken, EndOfDataMovesOnOneByteAtATime) {
    const auto file = wpgtest::withHeader(wpgtest::hexBytes("03 00 03"));
    ProgramBuffer buffer;
    buffer.assign(file.data(), file.size());
    Decoder decoder(buffer);
    ASSERT_TRUE(decoder.decodeNextToken());
    EXPECT_FALSE(decoder.decodeNextToken());
    const std::int32_t atEnd = decoder.readPosition;
    EXPECT_GE(atEnd, buffer.fileSize);
    EXPECT_FALSE(decoder.decodeNextToken());
    EXPECT_EQ(decoder.readPosition, atEnd + 1);
}

}  // namespace
}  // namespace progfile
