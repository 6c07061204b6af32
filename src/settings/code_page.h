// The settings file's code page. The file is GBK, as Chinese Windows writes it; characters that GBK lacks
// (a path with an emoji, codes such as A8BF or FE50, the user-defined area) take their GB18030 form, which
// agrees with GBK on every GBK character. Inside the program text is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace settings {

// Decodes bytes of the file. A byte that begins no character reads as U+FFFD, and the rest still decodes.
std::string fromCodePage(std::string_view bytes);

// Encodes UTF-8 text for the file. A GBK character keeps its GBK bytes; any other character its GB18030
// bytes. A byte that is not UTF-8, and the few private-use characters without a form, become U+FFFD's.
std::string toCodePage(std::string_view utf8);

}  // namespace settings
