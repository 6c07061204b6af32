// The PLC's flash memory from the loader's flash start on, and its dump file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plcsim {

class FlashImage {
public:
    static constexpr std::size_t kSize = 512 * 1024;

    FlashImage();  // erased: every byte 0xFF

    // Both return false and change nothing when the range does not lie wholly inside the flash.
    bool erase(std::size_t offset, std::size_t length);
    // Programming can only clear bits, as in NOR flash: a byte that was not erased first ends up
    // as old AND new. That makes a download that skips or shortens its erase visible in the image.
    bool program(std::size_t offset, std::span<const std::uint8_t> bytes);

    std::span<const std::uint8_t> bytes() const { return m_bytes; }
    // From the start to the end of the highest range ever programmed; gaps read as erased.
    std::span<const std::uint8_t> programmedBytes() const { return bytes().first(m_programmedEnd); }
    unsigned programCount() const { return m_programCount; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_programmedEnd = 0;
    unsigned m_programCount = 0;
};

// Writes a temporary file beside `path` and renames it, so a reader never sees half a dump.
bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace plcsim
