#include "addrtools/code_page.h"

#include <gtest/gtest.h>

#include "addrtools/format_text.h"

namespace addrtools {
namespace {

TEST(CodePage, ChineseTakesTwoBytesAndBrokenTextTheReplacementCharacter) {
    EXPECT_EQ(toCodePage("W40"), "W40");
    EXPECT_EQ(toCodePage("中"), "\xD6\xD0");
    EXPECT_EQ(toCodePage("a\xFF" "b"), "a\x84\x31\xA4\x37" "b");
    EXPECT_EQ(toCodePage("中\xE4\xB8"), "\xD6\xD0\x84\x31\xA4\x37");  // a character cut short
}

TEST(CodePage, UpperCasesOnlySingleByteLetters) {
    std::string text = "ai0\x81\x61x";  // 0x81 0x61 is one double-byte character; its trail byte looks like 'a'
    upperCaseCodePage(text);
    EXPECT_EQ(text, "AI0\x81\x61X");
}

TEST(FormatText, FillsEachMarkInTurn) {
    EXPECT_EQ(formatText("'D%d'的第'%d'位", {640, 0}), "'D640'的第'0'位");
    EXPECT_EQ(formatText("C%d高位/D%d", {-5, 3729}), "C-5高位/D3729");
    EXPECT_EQ(formatText("%d and %d", {1}), "1 and %d");
    EXPECT_EQ(formatText("no marks", {1}), "no marks");
}

}  // namespace
}  // namespace addrtools
