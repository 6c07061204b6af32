// File names are UTF-8 inside the program. std::filesystem::path reads a std::string in the system's
// narrow encoding, which is UTF-8 on Linux but the ANSI code page on Windows, where a Chinese name on a
// Western system would be lost: these two say UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace common
