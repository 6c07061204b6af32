// The address tools read what the user typed as the window's narrow text does: bytes in the Chinese
// code page. Lengths, the first byte as device letter and upper-casing all count those bytes, so a
// Chinese character weighs two bytes here although it takes three in UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace addrtools {

// The code-page bytes of a UTF-8 text, as the settings file writes them: ASCII as it is, every other
// character in its GB18030 form, a byte that is not UTF-8 as the replacement character.
std::string toCodePage(std::string_view utf8);

// Upper-cases the single-byte letters a-z and leaves both bytes of every double-byte character alone
// (a trail byte may fall in the range of a lower-case letter).
void upperCaseCodePage(std::string& bytes);

}  // namespace addrtools
