/*
 * Checks compileSource against token streams written out by hand, each wrapped in the default
 * header by withHeader, so a test passes only when the builder's bytes match the layout exactly. A
 * second test sets the header's mode word and signature, and a third feeds sources with mistakes
 * and requires an error that begins with "line ".
 */
#include "support/program_source.h"

#include <gtest/gtest.h>

namespace wpgtest {
namespace {

// The builder makes every fixture, so it is checked against bytes written out by hand.
TEST(ProgramSource, EncodesTokensAsTheFileLayoutSays) {
    // One fixture: program source and the token bytes it must produce, as hexBytes reads them.
    struct Case {
        const char* source;
        const char* stream;
    };
    const Case cases[] = {
        {"LD X10\nEND", "03 00 03 04 9C 08 04 03 34 03"},
        {"LD/4 X0", "04 00 00 04 04 9C 00 04"},
        {"MOV K10 D300", "05 4C 05 00 05 04 E8 0A 04 05 A8 2C 01 05"},
        {"MOVP K100000 D0", "06 4C 05 00 00 06 07 E8 A0 86 01 00 07 04 A8 00 04"},
        {"ANDEQ D0 K5/6", "06 40 05 00 11 06 04 A8 00 04 06 E8 05 00 00 06"},
        {"MOV K1 ~K4 Y0", "05 4C 05 00 05 04 E8 01 04 04 F1 04 04 04 9D 00 04"},
        {"SORT@220 D0 D1", "05 53 0B 18 05 04 A8 00 04 04 A8 01 04"},
        {"OUT T256/5 R70000", "03 20 03 05 C2 00 01 05 06 AF 70 11 01 06"},
        {"_\nfill 2\nraw 09 00", "04 80 00 04 02 02 09 00"},
        {"DMOV K-1 Hff", "05 4C 09 01 05 07 E8 FF FF FF FF 07 04 EA FF 04"},
    };
    for (const auto& c : cases) {
        const auto result = compileSource(c.source);
        // ASSERT stops this test at the first source that fails to compile, so its error is shown,
        // not a byte mismatch.
        ASSERT_TRUE(result.ok()) << c.source << ": " << result.error;
        EXPECT_EQ(result.bytes, withHeader(hexBytes(c.stream))) << c.source;
    }
}

TEST(ProgramSource, HeaderDirectives) {
    const auto result = compileSource("mode 80000000\nsignature 40 00 23 01\nEND");
    ASSERT_TRUE(result.ok()) << result.error;
    auto expected = withHeader(hexBytes("03 34 03"), 0x80000000);
    // The signature 40 00 23 01 differs from the default 40 00 22 01 only in its third byte, so
    // patching index 2 of the default header gives the expected file.
    expected[2] = 0x23;
    EXPECT_EQ(result.bytes, expected);
}

TEST(ProgramSource, ReportsMistakesWithTheirLine) {
    const char* bad[] = {"LD X0\nFOO X1", "LD Q1", "LD X9", "LD K1/9", "raw 1G", "mode", "LD X0/"};
    for (const char* source : bad) {
        const auto result = compileSource(source);
        EXPECT_FALSE(result.ok()) << source;
        EXPECT_TRUE(result.error.starts_with("line ")) << result.error;
    }
}

}  // namespace
}  // namespace wpgtest
