// One character of GB18030, the Chinese code page in which the settings file is written: ASCII in one
// byte, GBK's characters and a few more in two, and every other character of Unicode in four. The codes
// come from the tables in gb18030_tables.h, which a script makes from glibc's converter, so that the
// program reads and writes on every platform what it did with glibc. What becomes of bytes that begin no
// character, and of text that is not UTF-8, is code_page's business.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace common::gb18030 {

struct Decoded {
    char32_t character;
    std::size_t length;  // the bytes its code takes
};

// The character whose code begins `bytes` (not empty). None when the bytes there begin no code of a
// character: 80 or FF, a lead byte without a second byte that fits, a four-byte code cut short or one
// that stands for no character.
std::optional<Decoded> decode(std::string_view bytes);

// Appends the code of `character` (a scalar value: no surrogate, at most U+10FFFF). False, with nothing
// appended, for the few private-use characters that have no code.
bool encode(char32_t character, std::string& out);

}  // namespace common::gb18030
