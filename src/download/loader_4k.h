// Registers, commands, read counts and markers of the loader protocol with 4 KiB pages
// (plc::Loader::Page4k). All at station 255; 32-bit values take two registers, the low 16 bits in the lower one.
#pragma once

#include <cstdint>

namespace download::loader4k {

inline constexpr std::uint32_t kPageSize = 4096;
inline constexpr std::uint32_t kFlashStart = 0x30000;

inline constexpr std::uint16_t kRegChecksum = 1970;     // checksum of the last block, computed by the PLC
inline constexpr std::uint16_t kRegCommand = 1984;      // command (written) and status (read)
inline constexpr std::uint16_t kRegIdentity = 1985;     // loader identification (read)
inline constexpr std::uint16_t kRegEraseLength = 1993;  // 1993-1994: erase length in bytes
inline constexpr std::uint16_t kRegAddress = 1995;      // 1995-1996: start of the erase, then of the page
inline constexpr std::uint16_t kRegPageBuffer = 2048;   // 2048-4095: register 2048 + k/2 holds bytes k, k+1

inline constexpr std::uint16_t kCmdErase = 65002;
inline constexpr std::uint16_t kCmdProgramPage = 65005;
inline constexpr std::uint16_t kCmdTransfer = 65014;  // read back, it confirms transfer mode
inline constexpr std::uint16_t kCmdRun = 65010;
inline constexpr std::uint16_t kStatusReady = 65012;  // idle and ready: after power-up, an erase or a page
inline constexpr std::uint16_t kIdentityPresent = 65258;

// How many registers each read takes, from the status register on (or the checksum register).
inline constexpr std::uint16_t kLoaderSearchReads = 8;  // looking for the loader after power-up
inline constexpr std::uint16_t kStatusReads = 2;        // status and identity
inline constexpr std::uint16_t kTransferReads = 1;      // the status alone, to confirm transfer mode
inline constexpr std::uint16_t kChecksumReads = 1;

// Planted in local copies so that a fresh answer can be told from none.
inline constexpr std::uint16_t kMarkStatus = 0;  // in the status and identity registers
inline constexpr std::uint16_t kMarkChecksum = 0xA5A5;
// A page's first block plants 0 instead: its answer comes before the status read that lets the
// step look at the checksum, so this marker is never compared.
inline constexpr std::uint16_t kMarkFirstChecksum = 0;

// A block is 224 bytes while more than 112 bytes of the page remain after its start, else 64.
inline constexpr std::uint32_t kLongBlock = 224;
inline constexpr std::uint32_t kShortBlock = 64;
inline constexpr std::uint32_t kLongBlockThreshold = 112;

constexpr std::uint32_t blockLength(std::uint32_t imageOffset) {
    const std::uint32_t inPage = imageOffset % kPageSize;
    return kPageSize - inPage > kLongBlockThreshold ? kLongBlock : kShortBlock;
}

static_assert(kPageSize % kLongBlock == kShortBlock, "a page is long blocks and one short one");

}  // namespace download::loader4k
