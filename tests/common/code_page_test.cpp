#include "common/code_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "support/utf8.h"

namespace common {
namespace {

constexpr std::string_view kReplacementBytes = "\x84\x31\xA4\x37";  // U+FFFD's bytes

using wpgtest::utf8Of;

}  // namespace
}  // namespace common

#if defined(__GLIBC__)  // the reference is glibc's converter; the code page's own tables are the same everywhere

#include <iconv.h>

namespace common {
namespace {

// glibc's own GBK, as the reference of what a GBK text means; empty when it has no reading.
std::optional<std::string> decodeAsGbk(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(bytes.size() * 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPos = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &outPos, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

// Every code GBK has, one lead byte at a time: it reads as GBK reads it and is written back byte for byte.
TEST(CodePage, EveryGbkTextRoundTripsByteForByte) {
    std::string singles;
    for (int b = 0x01; b <= 0x80; ++b) singles += static_cast<char>(b);  // 0x80 is GBK's euro
    ASSERT_TRUE(decodeAsGbk(singles)) << "the reference knows every single byte";
    EXPECT_EQ(fromCodePage(singles), decodeAsGbk(singles));
    EXPECT_EQ(toCodePage(fromCodePage(singles)), singles);

    int codes = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        std::string row;
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            if (decodeAsGbk(code)) {
                row += code;
                ++codes;
            }
        }
        const auto reference = decodeAsGbk(row);
        ASSERT_TRUE(reference);
        EXPECT_EQ(fromCodePage(row), *reference) << "lead byte " << lead;
        EXPECT_EQ(toCodePage(*reference), row) << "lead byte " << lead;
    }
    EXPECT_GT(codes, 21000) << "the reference decoded the GBK codes";
}

}  // namespace
}  // namespace common

#endif

namespace common {
namespace {

struct Conversion {
    const char* what;
    std::string_view bytes;
    std::string_view text;
};

TEST(CodePage, ReadsWhatGbkLacks) {
    const Conversion cases[] = {
        {"A8BF", "\xA8\xBF", "\u01F9"},
        {"FE50 to FEA0", "\xFE\x50\xFE\xA0", "\u2E81\u9FBB"},
        {"the user-defined area", "\xAA\xA1\xFE\xFE", "\uE000\uE4C5"},
        {"four-byte codes", "\x81\x30\x81\x30\x94\x39\xFC\x36", "\u0080\U0001F600"},
        {"GB18030's euro", "\xA2\xE3", "\u20AC"},
        {"0xFF", "a\xFFz", "a\uFFFDz"},
        {"a lead byte whose second byte is missing", "\xCE\x20\xCE", "\uFFFD \uFFFD"},
        {"a four-byte code cut off", "\x81\x30\x81", "\uFFFD0\uFFFD"},
        {"NUL", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(fromCodePage(c.bytes), c.text) << c.what;
}

TEST(CodePage, WritesWhatGbkLacks) {
    const Conversion cases[] = {
        {"a path with an emoji", "/\x94\x39\xFC\x36/a.wpg", "/\U0001F600/a.wpg"},
        {"A8BF and the user-defined area", "\xA8\xBF\xAA\xA1", "\u01F9\uE000"},
        {"the euro keeps its GBK byte", "\x80\x80", "\u20AC\u20AC"},
        {"U+FFFD", kReplacementBytes, "\uFFFD"},
        {"a byte that is not UTF-8", "a\x84\x31\xA4\x37z", "a\xFFz"},
        {"a surrogate, one per byte", "\x84\x31\xA4\x37\x84\x31\xA4\x37\x84\x31\xA4\x37", "\xED\xA0\x80"},
        {"a character cut off at the end", "x\x84\x31\xA4\x37", "x\xE6\x9C"},
    };
    for (const auto& c : cases) EXPECT_EQ(toCodePage(c.text), c.bytes) << c.what;
}

// Nothing is lost on the way to the file and back: every character outside the private-use area
// returns as it went. In that area a handful of characters, which GB18030 gave to real characters
// since, may have no form; they are written as U+FFFD rather than dropped.
TEST(CodePage, EveryCharacterComesBack) {
    std::string text;
    for (char32_t c = 1; c <= 0x10FFFF; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && (c < 0xE000 || c > 0xF8FF)) text += utf8Of(c);
    EXPECT_TRUE(fromCodePage(toCodePage(text)) == text);

    int without = 0;
    for (char32_t c = 0xE000; c <= 0xF8FF; ++c) {
        const std::string bytes = toCodePage(utf8Of(c));
        if (bytes == kReplacementBytes) ++without;
        else EXPECT_EQ(fromCodePage(bytes), utf8Of(c)) << std::hex << static_cast<std::uint32_t>(c);
    }
    EXPECT_LE(without, 24);
}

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

}  // namespace
}  // namespace common
