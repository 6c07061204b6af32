#include "common/code_page.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace common {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";       // U+FFFD
constexpr std::string_view kReplacementBytes = "\x84\x31\xA4\x37";  // U+FFFD in GB18030
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";              // U+20AC
constexpr char kEuroByte = '\x80';  // GBK's single byte for the euro; GB18030 knows only A2E3

// How many bytes at the start of `text` make one UTF-8 character; when they make none, how many begin
// one that is cut short (Unicode's maximal subpart), and at least 1.
std::size_t utf8Span(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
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
    std::size_t span = 1;
    while (span < length && span < text.size() && byte(span) >= (span == 1 ? low : 0x80) &&
           byte(span) <= (span == 1 ? high : 0xBF))
        ++span;
    return span;
}

// Converts with iconv, handing each place where it stops to `skip`, which appends a substitute for the
// input there and says how many input bytes it stands for.
template <typename Skip>
void convert(std::string_view text, const char* to, const char* from, std::string& out, Skip skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // glibc always has both; without them nothing is kept
        return;
    }
    std::array<char, 1024> chunk{};
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* chunkPos = chunk.data();
        std::size_t chunkLeft = chunk.size();
        const std::size_t result = iconv(cd, &in, &inLeft, &chunkPos, &chunkLeft);
        const int error = errno;
        out.append(chunk.data(), chunk.size() - chunkLeft);
        if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ, or EINVAL for a character cut off by the end of the text.
        const std::size_t skipped = skip(std::string_view(in, inLeft), out);
        in += skipped;
        inLeft -= skipped;
    }
    iconv_close(cd);
}

void appendEncoded(std::string_view utf8, std::string& out) {
    convert(utf8, "GB18030", "UTF-8", out, [](std::string_view rest, std::string& to) {
        to.append(kReplacementBytes);
        return utf8Span(rest);  // a character without a form goes whole
    });
}

}  // namespace

std::string fromCodePage(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    convert(bytes, "UTF-8", "GB18030", out, [](std::string_view rest, std::string& to) {
        to.append(rest.front() == kEuroByte ? kEuroUtf8 : kReplacementUtf8);
        return std::size_t{1};
    });
    return out;
}

std::string toCodePage(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // The euro is the one GBK character whose bytes GB18030 does not share.
    for (std::size_t euro = utf8.find(kEuroUtf8); euro != std::string_view::npos; euro = utf8.find(kEuroUtf8)) {
        appendEncoded(utf8.substr(0, euro), out);
        out.push_back(kEuroByte);
        utf8.remove_prefix(euro + kEuroUtf8.size());
    }
    appendEncoded(utf8, out);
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
