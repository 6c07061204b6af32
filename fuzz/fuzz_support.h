// What the fuzz targets share: a check that stops the fuzzer, a reader of the fuzzer's bytes, and the
// UTF-8 test that every text leaving the core must pass.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace fuzz {

// A broken promise is a finding: the fuzzer stops and keeps the input.
inline void require(bool condition) {
    if (!condition) __builtin_trap();
}

// Reads the fuzzer's bytes front to back; zeros (and empty texts) once they run out.
class Input {
public:
    explicit Input(std::span<const std::uint8_t> data) : m_data(data) {}
    bool empty() const { return m_at >= m_data.size(); }
    std::uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    // Every byte not yet read.
    std::span<const std::uint8_t> rest() {
        const std::span<const std::uint8_t> left = m_data.subspan(std::min(m_at, m_data.size()));
        m_at = m_data.size();
        return left;
    }
    // A text of up to `longest` bytes: a length byte, then that many bytes (fewer at the end).
    std::string_view text(std::size_t longest = 255) {
        std::size_t length = byte() % (longest + 1);
        if (length > m_data.size() - m_at) length = m_data.size() - m_at;
        const std::string_view taken(reinterpret_cast<const char*>(m_data.data() + m_at), length);
        m_at += length;
        return taken;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::size_t m_at = 0;
};

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
inline bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
        const std::uint8_t lead = byte(i);
        std::size_t length = 1;
        std::uint32_t c = lead;
        if (lead >= 0xF0)
            length = 4, c = lead & 0x07u;
        else if (lead >= 0xE0)
            length = 3, c = lead & 0x0Fu;
        else if (lead >= 0xC0)
            length = 2, c = lead & 0x1Fu;
        else if (lead >= 0x80)
            return false;
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0u) != 0x80u) return false;
            c = (c << 6) | (byte(i + k) & 0x3Fu);
        }
        constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < kShortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// One folder for the process, with the file read and the file saved; removed when the fuzzer ends.
class WorkFolder {
public:
    WorkFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plcburn-fuzz-XXXXXX").string();
        require(mkdtemp(pattern.data()) != nullptr);
        m_path = pattern + "/";
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    require(out != nullptr);
    require(std::fwrite(data, 1, size, out) == size);
    require(std::fclose(out) == 0);
}

}  // namespace fuzz
