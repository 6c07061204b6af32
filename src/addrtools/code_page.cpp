#include "addrtools/code_page.h"

#include <algorithm>

#include "settings/gbk.h"

namespace addrtools {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The length of the UTF-8 sequence that `lead` starts, 1 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// One character at a time, so that only the characters without a form become '?'.
std::string convertByCharacter(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = std::min(sequenceLength(static_cast<unsigned char>(utf8[at])), utf8.size() - at);
        if (const auto converted = settings::utf8ToGbk(utf8.substr(at, length))) {
            out += *converted;
            at += length;
        } else {
            out += '?';
            ++at;
            while (at < utf8.size() && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) ++at;
        }
    }
    return out;
}

bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

std::string toCodePage(std::string_view utf8) {
    if (isAscii(utf8)) return std::string(utf8);
    if (auto converted = settings::utf8ToGbk(utf8)) return std::move(*converted);
    return convertByCharacter(utf8);
}

void upperCaseCodePage(std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (isLeadByte(byte))
            ++at;
        else if (byte >= 'a' && byte <= 'z')
            bytes[at] = static_cast<char>(byte - 'a' + 'A');
    }
}

}  // namespace addrtools
