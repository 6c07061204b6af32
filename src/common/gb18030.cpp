/*
 * Converts between Unicode characters and GB18030 codes using the tables in gb18030_tables.h.
 * Decoding indexes the two-byte table by row and trail place, or turns a four-byte code into one
 * number and looks it up among the singles, the ordered ranges and then the supplementary block.
 * Encoding prefers a two-byte code and finds BMP characters by binary search over an index sorted
 * by character, built at compile time. The static_asserts check the orders these searches need.
 */
#include "common/gb18030.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "common/gb18030_tables.h"

namespace common::gb18030 {

namespace {

constexpr std::uint8_t kFirstLead = 0x81;
// Each lead byte's row holds 63 trail bytes (40..7E) plus 127 (80..FE).
constexpr std::size_t kTrailsPerLead = 190;
constexpr std::uint32_t kSupplementaryFirst = 189000;  // 90308130, the code of U+10000
constexpr char32_t kLastCharacter = 0x10FFFF;

constexpr bool isLead(std::uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }
constexpr bool isDigit(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x39; }

// A second byte's place among the 190 of a two-byte code's row, or none when it ends no two-byte code.
constexpr std::optional<std::size_t> trailIndex(std::uint8_t byte) {
    if (byte >= 0x40 && byte <= 0x7E) return byte - 0x40;
    // 7F is skipped, so 80 takes place 63, right after 7E's 62; trailByte maps places back.
    if (byte >= 0x80 && byte <= 0xFE) return byte - 0x41;
    return std::nullopt;
}

// The second byte at a place of a row.
constexpr std::uint8_t trailByte(std::size_t index) {
    return static_cast<std::uint8_t>(index < 0x3F ? index + 0x40 : index + 0x41);
}

// The two-byte codes of the BMP's characters, ordered by character, to write a character: a slot per
// character of the BMP while the order is made, none of it kept.
constexpr std::size_t kTwoByteInBmp =
    static_cast<std::size_t>(std::count_if(kTwoByte.begin(), kTwoByte.end(), [](std::uint16_t c) { return c != 0; }));

constexpr std::array<std::uint16_t, kTwoByteInBmp> orderByCharacter() {
    // Indexed by character, each slot holds one plus the index of its code, so 0 means no code.
    // Walking it in character order yields the indexes sorted by character.
    std::array<std::uint16_t, 0x10000> codeOf{};  // one more than the index of the character's code
    for (std::size_t index = 0; index < kTwoByte.size(); ++index)
        if (kTwoByte[index] != 0) codeOf[kTwoByte[index]] = static_cast<std::uint16_t>(index + 1);
    std::array<std::uint16_t, kTwoByteInBmp> order{};
    std::size_t filled = 0;
    for (const std::uint16_t code : codeOf)
        if (code != 0 && filled < order.size()) order[filled++] = static_cast<std::uint16_t>(code - 1);
    return order;
}

constexpr auto kTwoByteByCharacter = orderByCharacter();

constexpr bool inTwoByteOrder(std::uint16_t a, std::uint16_t b) { return kTwoByte[a] < kTwoByte[b]; }
static_assert(std::adjacent_find(kTwoByteByCharacter.begin(), kTwoByteByCharacter.end(),
                                 [](std::uint16_t a, std::uint16_t b) { return !inTwoByteOrder(a, b); }) ==
                  kTwoByteByCharacter.end(),
              "each character of the BMP has at most one two-byte code");

constexpr bool rangesInOrder() {
    for (std::size_t at = 1; at < kFourByteRanges.size(); ++at) {
        const FourByteRange& before = kFourByteRanges[at - 1];
        const FourByteRange& range = kFourByteRanges[at];
        // Overlap or disorder in either field would make the upper_bound searches in
        // fourByteCharacter and fourByteCode pick the wrong range.
        if (before.first + before.count > range.first || before.character + before.count > range.character)
            return false;
    }
    const FourByteRange& last = kFourByteRanges.back();
    return last.character + last.count <= 0x10000 && last.first + last.count <= kSupplementaryFirst;
}
static_assert(rangesInOrder(), "the ranges follow one another in both codes and characters, within the BMP");

std::optional<char32_t> twoByteCharacter(std::uint8_t lead, std::size_t trail) {
    // Example: lead 82 with trail place 0 gives index 190, the first slot of the second row.
    const std::size_t index = (lead - kFirstLead) * kTrailsPerLead + trail;
    // A zero slot holds no BMP character, but the pair may still stand for a character beyond the
    // BMP, which is matched by its full two-byte code.
    if (kTwoByte[index] != 0) return kTwoByte[index];
    const auto code = static_cast<std::uint16_t>(lead << 8 | trailByte(trail));
    for (const TwoByteBeyondBmp& row : kTwoByteBeyondBmp)
        if (row.code == code) return row.character;
    return std::nullopt;
}

std::optional<char32_t> fourByteCharacter(std::uint32_t code) {
    for (const FourByteSingle& single : kFourByteSingles)
        if (single.code == code) return single.character;
    // upper_bound finds the first range starting after code, so the range before it is the only
    // one that can hold code. Its first is at most code, so the unsigned difference cannot wrap.
    const auto after = std::upper_bound(kFourByteRanges.begin(), kFourByteRanges.end(), code,
                                        [](std::uint32_t c, const FourByteRange& range) { return c < range.first; });
    if (after != kFourByteRanges.begin() && code - std::prev(after)->first < std::prev(after)->count)
        return std::prev(after)->character + (code - std::prev(after)->first);
    // Past the ranges, codes count characters from U+10000 on: 189000 gives U+10000, and 189000 +
    // 0xFFFFF gives U+10FFFF.
    if (code >= kSupplementaryFirst && code - kSupplementaryFirst <= kLastCharacter - 0x10000)
        return 0x10000 + (code - kSupplementaryFirst);
    return std::nullopt;
}

void appendFourByte(std::uint32_t code, std::string& out) {
    // This reverses decode's formula, with 12600 = 10 × 126 × 10 and 1260 = 126 × 10. Code 0
    // becomes 81 30 81 30, and 189000 becomes 90 30 81 30.
    out.push_back(static_cast<char>(0x81 + code / 12600));
    out.push_back(static_cast<char>(0x30 + code / 1260 % 10));
    out.push_back(static_cast<char>(0x81 + code / 10 % 126));
    out.push_back(static_cast<char>(0x30 + code % 10));
}

std::optional<std::uint16_t> twoByteCode(char32_t character) {
    if (character >= 0x10000) {
        for (const TwoByteBeyondBmp& row : kTwoByteBeyondBmp)
            if (row.character == character) return row.code;
        return std::nullopt;
    }
    // The indexes are searched by the character each stands for. The index found also gives the
    // code: the lead is 81 plus the row, and the trail is the byte of its place, so index 190
    // gives 8240.
    const auto at = std::lower_bound(kTwoByteByCharacter.begin(), kTwoByteByCharacter.end(), character,
                                     [](std::uint16_t index, char32_t c) { return kTwoByte[index] < c; });
    if (at == kTwoByteByCharacter.end() || kTwoByte[*at] != character) return std::nullopt;
    return static_cast<std::uint16_t>((kFirstLead + *at / kTrailsPerLead) << 8 | trailByte(*at % kTrailsPerLead));
}

std::optional<std::uint32_t> fourByteCode(char32_t character) {
    for (const FourByteSingle& single : kFourByteSingles)
        if (single.character == character) return single.code;
    if (character >= 0x10000) return kSupplementaryFirst + (character - 0x10000);
    const auto after = std::upper_bound(kFourByteRanges.begin(), kFourByteRanges.end(), character,
                                        [](char32_t c, const FourByteRange& range) { return c < range.character; });
    if (after != kFourByteRanges.begin() && character - std::prev(after)->character < std::prev(after)->count)
        return std::prev(after)->first + (character - std::prev(after)->character);
    return std::nullopt;
}

}  // namespace

std::optional<Decoded> decode(std::string_view bytes) {
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    if (byte(0) < 0x80) return Decoded{byte(0), 1};
    // A single byte 80 or FF begins no code, and neither does a lead byte at the very end of the
    // data.
    if (!isLead(byte(0)) || bytes.size() < 2) return std::nullopt;
    // Trail bytes start at 40, while a four-byte code's second byte is a digit 30..39, so the two
    // forms never compete. A fitting trail with no character is refused outright.
    if (const auto trail = trailIndex(byte(1))) {
        if (const auto character = twoByteCharacter(byte(0), *trail)) return Decoded{*character, 2};
        return std::nullopt;
    }
    if (bytes.size() < 4 || !isDigit(byte(1)) || !isLead(byte(2)) || !isDigit(byte(3))) return std::nullopt;
    const std::uint32_t code =
        ((byte(0) - 0x81u) * 10 + (byte(1) - 0x30u)) * 1260 + (byte(2) - 0x81u) * 10 + (byte(3) - 0x30u);
    if (const auto character = fourByteCharacter(code)) return Decoded{*character, 4};
    return std::nullopt;
}

bool encode(char32_t character, std::string& out) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
        return true;
    }
    // A two-byte code is preferred. Only characters without one get a four-byte code, and those
    // above U+10FFFF get none.
    if (const auto code = twoByteCode(character)) {
        out.push_back(static_cast<char>(*code >> 8));
        out.push_back(static_cast<char>(*code & 0xFF));
        return true;
    }
    if (character > kLastCharacter) return false;
    const auto code = fourByteCode(character);
    if (code) appendFourByte(*code, out);
    return code.has_value();
}

}  // namespace common::gb18030
