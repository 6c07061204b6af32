// SHA-256 (FIPS 180-4): the fingerprint the command line prints for a code image, so that a production
// line can tell which program went into a PLC. Plain C++, the same on every platform.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace common {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    // Adds bytes to the message; a message may come in pieces of any size.
    void update(std::span<const std::uint8_t> bytes);
    // The digest of everything added. The object is spent: start a new one for the next message.
    Digest finish();

private:
    void compress(std::span<const std::uint8_t, 64> block);

    std::array<std::uint32_t, 8> m_state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> m_block{};
    std::size_t m_filled = 0;    // bytes waiting in m_block
    std::uint64_t m_length = 0;  // bytes of the message so far
};

// The digest of `bytes` in lower-case hexadecimal, as sha256sum prints it.
std::string sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace common
