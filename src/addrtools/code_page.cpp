/*
 * Converts typed text to code-page bytes and upper-cases it without touching double-byte
 * characters.
 */
#include "addrtools/code_page.h"

#include "settings/code_page.h"

namespace addrtools {

namespace {

bool isLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

}  // namespace

std::string toCodePage(std::string_view utf8) { return settings::toCodePage(utf8); }

void upperCaseCodePage(std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // A byte from 0x81 to 0xFE starts a two-byte character, so its trail byte is skipped even
        // when it equals a lower-case letter.
        if (isLeadByte(byte))
            ++at;
        else if (byte >= 'a' && byte <= 'z')
            bytes[at] = static_cast<char>(byte - 'a' + 'A');
    }
}

}  // namespace addrtools
