#include "common/code_page.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/gb18030.h"

namespace common {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";       // U+FFFD
constexpr std::string_view kReplacementBytes = "\x84\x31\xA4\x37";  // U+FFFD in GB18030
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";              // U+20AC
constexpr char32_t kEuro = 0x20AC;
constexpr char kEuroByte = '\x80';  // GBK's single byte for the euro; GB18030 knows only A2E3

// The UTF-8 character at the start of `text`, and how many bytes it takes; when those bytes make none,
// no character, and how many bytes begin one that is cut short (Unicode's maximal subpart), at least 1.
struct Utf8Read {
    std::optional<char32_t> character;
    std::size_t span;
};

Utf8Read readUtf8(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 1;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    }
    char32_t character = lead & (0x7F >> length);
    std::size_t span = 1;
    while (span < length && span < text.size() && byte(span) >= (span == 1 ? low : 0x80) &&
           byte(span) <= (span == 1 ? high : 0xBF))
        character = character << 6 | (byte(span++) & 0x3F);
    if (length == 1 || span < length) return {std::nullopt, span};
    return {character, span};
}

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        return;
    }
    const std::size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    constexpr std::array<std::uint8_t, 5> kLeadMark = {0, 0, 0xC0, 0xE0, 0xF0};
    out.push_back(static_cast<char>(kLeadMark[length] | c >> (6 * (length - 1))));
    for (std::size_t shift = 6 * (length - 1); shift > 0; shift -= 6)
        out.push_back(static_cast<char>(0x80 | ((c >> (shift - 6)) & 0x3F)));
}

}  // namespace

std::string fromCodePage(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    while (!bytes.empty()) {
        if (const auto decoded = gb18030::decode(bytes)) {
            appendUtf8(decoded->character, out);
            bytes.remove_prefix(decoded->length);
        } else {  // one byte stands for the place where no character begins
            out.append(bytes.front() == kEuroByte ? kEuroUtf8 : kReplacementUtf8);
            bytes.remove_prefix(1);
        }
    }
    return out;
}

std::string toCodePage(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const Utf8Read read = readUtf8(utf8);
        if (read.character == kEuro)  // the one GBK character whose bytes GB18030 does not share
            out.push_back(kEuroByte);
        else if (!read.character || !gb18030::encode(*read.character, out))
            out.append(kReplacementBytes);  // a character without a form goes whole
        utf8.remove_prefix(read.span);
    }
    return out;
}

void upperCaseCodePage(std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte >= 0x81 && byte <= 0xFE)  // a lead byte: its trail byte is no letter
            ++at;
        else if (byte >= 'a' && byte <= 'z')
            bytes[at] = static_cast<char>(byte - 'a' + 'A');
    }
}

}  // namespace common
