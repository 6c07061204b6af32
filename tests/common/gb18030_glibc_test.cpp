// The code page's tables come from glibc's GB18030 converter (scripts/gen-gb18030-tables.py). Here every
// two-byte sequence, every four-byte code and every character is converted both ways and compared with
// what glibc does, with the code page's rule for what glibc stops at: a byte that begins no character
// reads as U+FFFD (0x80 as the euro), a character without a form is written as U+FFFD's bytes.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/code_page.h"
#include "support/utf8.h"

#if defined(__GLIBC__)  // the reference is glibc's converter, where there is one

#include <iconv.h>

namespace common {
namespace {

class Glibc {
public:
    Glibc(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Glibc() {
        if (valid()) iconv_close(m_cd);
    }
    Glibc(const Glibc&) = delete;
    Glibc& operator=(const Glibc&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The whole text converted, or none when glibc stops anywhere in it.
    std::optional<std::string> convert(std::string_view text) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string out(text.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* outPos = out.data();
        std::size_t outLeft = out.size();
        if (iconv(m_cd, &in, &inLeft, &outPos, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

    // The bytes read as glibc reads them, where it stops one byte standing for U+FFFD (0x80 for the euro).
    std::string readCodePage(std::string_view bytes) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string out;
        std::array<char, 4096> chunk{};
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* chunkPos = chunk.data();
            std::size_t chunkLeft = chunk.size();
            const std::size_t result = iconv(m_cd, &in, &inLeft, &chunkPos, &chunkLeft);
            const int error = errno;
            out.append(chunk.data(), chunk.size() - chunkLeft);
            if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
            out.append(*in == '\x80' ? "\u20AC" : "\uFFFD");
            ++in;
            --inLeft;
        }
        return out;
    }

private:
    iconv_t m_cd;
};

using wpgtest::utf8Of;

std::string hex(std::string_view bytes) {
    std::string out;
    for (const char b : bytes) {
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        out += kDigits[static_cast<std::uint8_t>(b) >> 4];
        out += kDigits[static_cast<std::uint8_t>(b) & 0xF];
    }
    return out;
}

// Every pair of bytes, the two-byte codes among them and every lead byte with a byte that ends no code.
TEST(Gb18030MatchesGlibc, ReadsEveryPairOfBytes) {
    Glibc glibc("UTF-8", "GB18030");
    ASSERT_TRUE(glibc.valid());
    int differ = 0;
    for (int first = 0; first <= 0xFF; ++first) {
        for (int second = 0; second <= 0xFF; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            const std::string expected = glibc.readCodePage(pair);
            if (fromCodePage(pair) != expected && ++differ <= 10) ADD_FAILURE() << hex(pair);
        }
    }
    EXPECT_EQ(differ, 0);
}

// Every four-byte code, from 81308130 to FE39FE39: those of the BMP's ranges, those beyond the BMP, and
// those of no character, 1260 at a time (one pair of first bytes).
TEST(Gb18030MatchesGlibc, ReadsEveryFourByteCode) {
    Glibc glibc("UTF-8", "GB18030");
    ASSERT_TRUE(glibc.valid());
    int mapped = 0;
    for (int b1 = 0x81; b1 <= 0xFE; ++b1) {
        for (int b2 = 0x30; b2 <= 0x39; ++b2) {
            std::string codes;
            for (int b3 = 0x81; b3 <= 0xFE; ++b3)
                for (int b4 = 0x30; b4 <= 0x39; ++b4)
                    codes += {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3), static_cast<char>(b4)};
            ASSERT_EQ(fromCodePage(codes), glibc.readCodePage(codes)) << "codes from " << hex(codes.substr(0, 4));
            if (glibc.convert(codes)) mapped += 1260;
        }
    }
    EXPECT_GT(mapped, 1000000) << "glibc read the four-byte codes of every character beyond the BMP";
}

// Every character but the surrogates, as glibc writes it; the euro takes GBK's byte instead.
TEST(Gb18030MatchesGlibc, WritesEveryCharacter) {
    Glibc glibc("GB18030", "UTF-8");
    ASSERT_TRUE(glibc.valid());
    int differ = 0, without = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = utf8Of(c);
        const auto reference = glibc.convert(text);
        if (!reference) ++without;
        const std::string expected = c == 0x20AC ? "\x80" : reference.value_or("\x84\x31\xA4\x37");
        if (toCodePage(text) != expected && ++differ <= 10) ADD_FAILURE() << "U+" << std::hex << std::uint32_t{c};
    }
    EXPECT_EQ(differ, 0);
    EXPECT_LT(without, 100) << "glibc wrote nearly every character";
}

// Text that is not UTF-8 is written the way it was when glibc did the writing: each maximal part of a
// character that is cut short, and each byte that begins none, stands for one U+FFFD.
TEST(Gb18030MatchesGlibc, WritesBrokenTextAsBefore) {
    struct Case {
        const char* what;
        std::string_view text;
        std::string_view bytes;
    };
    const Case cases[] = {
        {"an overlong NUL", "\xC0\x80", "\x84\x31\xA4\x37\x84\x31\xA4\x37"},
        {"an overlong slash in three bytes", "\xE0\x80\xAF", "\x84\x31\xA4\x37\x84\x31\xA4\x37\x84\x31\xA4\x37"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\x84\x31\xA4\x37\x84\x31\xA4\x37\x84\x31\xA4\x37\x84\x31\xA4\x37"},
        {"a five-byte form", "\xF8\x88", "\x84\x31\xA4\x37\x84\x31\xA4\x37"},
        {"a four-byte character cut short before an euro", "\xF0\x9F\x98\xE2\x82\xAC", "\x84\x31\xA4\x37\x80"},
        {"a three-byte character cut short before a letter", "\xE4\xB8z", "\x84\x31\xA4\x37z"},
        {"a lone continuation byte", "a\x80" "b", "a\x84\x31\xA4\x37" "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex(toCodePage(c.text)), hex(c.bytes)) << c.what;
}

}  // namespace
}  // namespace common

#endif  // __GLIBC__
