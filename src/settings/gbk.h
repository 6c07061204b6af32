// The settings file is written in the Chinese (GBK) code page; inside the program text is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace settings {

// Empty optional when the text is not valid in the source encoding or has no form in the target one.
std::optional<std::string> gbkToUtf8(std::string_view gbk);
std::optional<std::string> utf8ToGbk(std::string_view utf8);

}  // namespace settings
