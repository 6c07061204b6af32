/*
 * Computes the block checksum bit by bit without a lookup table; a zero length returns the
 * starting 0xFFFF unchanged.
 */
#include "download/block_checksum.h"

namespace download {

std::uint16_t blockChecksum(const std::uint8_t* bytes, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        // Shifting right takes each byte's bits lowest first.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

}  // namespace download
