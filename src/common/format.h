// The system's texts with a number or a name in them ("PLC代码量为:%d") are printf patterns; this is
// the one place that fills them in.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

template <typename... Args>
std::string formatText(std::string_view pattern, Args... args) {
    const std::string format(pattern);
    const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace common
