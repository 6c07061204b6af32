/*
 * Checks formatText. Each mark takes the next value in turn, and the output matches snprintf for
 * the marks the system's texts use. Sixty-four-bit values are printed whole. A mark with no value,
 * or with a value of the wrong kind, stays as written.
 */
#include "common/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace common {
namespace {

TEST(FormatText, FillsEachMarkInTurn) {
    EXPECT_EQ(formatText("'D%d'的第'%d'位", 640, 0), "'D640'的第'0'位");
    EXPECT_EQ(formatText("C%d高位/D%d", -5, 3729), "C-5高位/D3729");
    // A mark left without a value stays in the text as written.
    EXPECT_EQ(formatText("%d and %d", 1), "1 and %d");
    EXPECT_EQ(formatText("no marks", 1), "no marks");
}

// The marks the system's texts use give what printf gives for them.
template <typename... Args>
std::string printed(const char* pattern, Args... args) {
    char text[256];
    // The 256-byte buffer holds every pattern here; longer output would be cut short by snprintf.
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

TEST(FormatText, WritesThePrintfMarksAsPrintfDoes) {
    EXPECT_EQ(formatText("共%u,当前进度%u.%02u%% ...", 4096u, 12u, 5u), printed("共%u,当前进度%u.%02u%% ...", 4096u, 12u, 5u));
    EXPECT_EQ(formatText("checksum %04X, the PLC has %04X", 0xBEEFu, 0xAu),
              printed("checksum %04X, the PLC has %04X", 0xBEEFu, 0xAu));
    EXPECT_EQ(formatText("文件名:%s 文件大小:%d 代码量:%d", "a.wpg", 1234, -1),
              printed("文件名:%s 文件大小:%d 代码量:%d", "a.wpg", 1234, -1));
    EXPECT_EQ(formatText("[%5d|%-5d|%05d|%x|%3s]", -42, 7, -42, 255u, "ab"),
              printed("[%5d|%-5d|%05d|%x|%3s]", -42, 7, -42, 255u, "ab"));
    // The value's own %d is copied as text, not filled.
    EXPECT_EQ(formatText("%s", std::string("%d stays")), "%d stays") << "a value is never read as a pattern";
}

TEST(FormatText, WritesSixtyFourBitNumbersWhole) {
    EXPECT_EQ(formatText("W%d", std::int64_t{5'000'000'000}), "W5000000000");
    EXPECT_EQ(formatText("%d", INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(formatText("%u", UINT64_MAX), "18446744073709551615");
}

TEST(FormatText, LeavesAMarkWithoutItsValueAsWritten) {
    // 3 meets %s and "x" meets %d, so neither mark is filled.
    EXPECT_EQ(formatText("%s and %d", 3, "x"), "%s and %d") << "each value of the other kind";
    // A percent sign followed by a space is plain text, so the 1 goes to %d.
    EXPECT_EQ(formatText("100% sure: %d", 1), "100% sure: 1") << "'% s' is no mark";
    EXPECT_EQ(formatText("ends with %"), "ends with %");
}

}  // namespace
}  // namespace common
