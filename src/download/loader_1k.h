// Registers, commands, read counts and markers of the loader protocol with 1 KiB pages
// (plc::Loader::Page1k).
#pragma once

#include <cstdint>

namespace download::loader1k {

inline constexpr std::uint32_t kPageSize = 1024;
inline constexpr std::uint32_t kFlashStart = 0x19000;
inline constexpr std::uint32_t kFlashBase = 0x08000000;  // page address = base + flash start + offset

inline constexpr std::uint16_t kRegChecksum = 970;     // checksum of the last block, computed by the PLC
inline constexpr std::uint16_t kRegCommand = 984;      // command (written) and status (read)
inline constexpr std::uint16_t kRegPageArgs = 985;     // 985-988: 1024, 1024, 32-bit page address
inline constexpr std::uint16_t kRegPageBuffer = 1024;  // 1024-1535: register 1024 + k/2 holds bytes k, k+1

inline constexpr std::uint16_t kCmdBlock = 61001;        // a block follows; read back, the block was taken
inline constexpr std::uint16_t kCmdProgramPage = 61002;  // with 985-988
inline constexpr std::uint16_t kCmdRun = 61003;
inline constexpr std::uint16_t kStatusReady = 61011;  // after power-up and after a page was programmed
inline constexpr std::uint16_t kStatusPageFailed = 61007;

// Any status whose hundreds part is 20 (2000-2099) says the loader is present: it has just started.
constexpr bool isLoaderPresent(std::uint16_t status) { return status / 100 == 20; }
// What the status register may show after power-up: the loader present, or ready.
constexpr bool showsPowerUp(std::uint16_t status) { return isLoaderPresent(status) || status == kStatusReady; }

inline constexpr std::uint32_t kBlockLength = 128;

// How many registers each read takes, from the status register or the checksum register on.
inline constexpr std::uint16_t kStatusReads = 1;
inline constexpr std::uint16_t kChecksumReads = 1;
inline constexpr std::uint16_t kFirstBlockReads = 6;  // the first block of a download reads 970-975

// Planted in local copies so that a fresh answer can be told from none.
inline constexpr std::uint16_t kMarkStatus = 0;
inline constexpr std::uint16_t kMarkChecksum = 0xA5A5;
inline constexpr std::uint16_t kMarkLoaderSearch = 0xAAAA;  // while waiting for the loader after power-up
inline constexpr std::uint16_t kMarkRunSearch = 1;          // before the run command's first answer

// Waiting for the loader, the run command gives up when more requests than this go unanswered.
inline constexpr std::uint32_t kRunMaxNoAnswers = 5;

}  // namespace download::loader1k
