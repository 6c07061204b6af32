// The Chinese code page, in which the settings file is written and the address tools read what the user
// typed. Text on disk is GBK, as Chinese Windows writes it; characters that GBK lacks (a path with an
// emoji, codes such as A8BF or FE50, the user-defined area) take their GB18030 form, which agrees with GBK
// on every GBK character. Inside the program text is UTF-8. In code-page bytes a Chinese character weighs
// two bytes, although it takes three in UTF-8: the address tools' lengths and device letters count them.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Decodes bytes of the file. A byte that begins no character reads as U+FFFD, and the rest still decodes.
std::string fromCodePage(std::string_view bytes);

// Encodes UTF-8 text for the file. A GBK character keeps its GBK bytes; any other character its GB18030
// bytes. A byte that is not UTF-8, and the few private-use characters without a form, become U+FFFD's.
std::string toCodePage(std::string_view utf8);

// Upper-cases the single-byte letters a-z of code-page bytes and leaves both bytes of every double-byte
// character alone (a trail byte may fall in the range of a lower-case letter).
void upperCaseCodePage(std::string& bytes);

}  // namespace common
