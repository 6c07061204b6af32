// The checksum the PLC computes over each block it receives.
#pragma once

#include <cstddef>
#include <cstdint>

namespace download {

// CRC-16/MODBUS: width 16, reflected polynomial 0xA001 (0x8005 unreflected), initial value 0xFFFF,
// input and output reflected, no final XOR. Check value over "123456789": 0x4B37.
std::uint16_t blockChecksum(const std::uint8_t* bytes, std::size_t length);

}  // namespace download
