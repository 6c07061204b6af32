// Registers, commands and markers of the loader protocol with 1 KiB pages (every model but position 0).
#pragma once

#include <cstdint>

namespace download::loader1k {

inline constexpr std::uint32_t kPageSize = 1024;
inline constexpr std::uint32_t kFlashStart = 0x19000;
inline constexpr std::uint32_t kFlashBase = 0x08000000;  // page address = base + flash start + offset

inline constexpr std::uint16_t kRegChecksum = 970;    // checksum of the last block, computed by the PLC
inline constexpr std::uint16_t kRegCommand = 984;     // command (written) and status (read)
inline constexpr std::uint16_t kRegPageArgs = 985;    // 985-988: 1024, 1024, 32-bit page address
inline constexpr std::uint16_t kRegPageBuffer = 1024;  // 1024-1535: register 1024 + k/2 holds bytes k, k+1

inline constexpr std::uint16_t kCmdBlock = 61001;        // a block follows; read back, the block was taken
inline constexpr std::uint16_t kCmdProgramPage = 61002;  // with 985-988
inline constexpr std::uint16_t kCmdRun = 61003;
inline constexpr std::uint16_t kStatusReady = 61011;     // after power-up and after a page was programmed
inline constexpr std::uint16_t kStatusPageFailed = 61007;

// Any status whose hundreds part is 20 (2000-2099) says the loader is present.
constexpr bool isLoaderPresent(std::uint16_t status) { return status / 100 == 20; }

inline constexpr std::uint32_t kBlockLength = 128;
inline constexpr std::uint16_t kFirstBlockReadCount = 6;  // the first block of a download reads 970-975

}  // namespace download::loader1k
