// The code image: the program in the PLC's own encoding, as the download writes it into flash.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plc/parameter_block.h"

namespace codegen {

// One 32-bit item. In memory and in the byte image `code` is the low half: code low byte, code high byte,
// arg low byte, arg high byte.
struct CodeItem {
    std::uint16_t code = 0;
    std::uint16_t arg = 0;

    bool operator==(const CodeItem&) const = default;
};

// An item that carries one 32-bit value: its low half lands in `code`, its high half in `arg`.
constexpr CodeItem wholeValue(std::uint32_t value) {
    return {static_cast<std::uint16_t>(value & 0xFFFFu), static_cast<std::uint16_t>(value >> 16)};
}

// A 16-bit operand number is the low half of the operand's value; the upper bits are dropped.
constexpr std::uint16_t low16(std::int32_t value) { return static_cast<std::uint16_t>(value); }

inline constexpr std::size_t kImageCapacity = 65536;

// Items 0-15 are the header; the code starts at item 16.
inline constexpr std::int32_t kHeaderItems = 16;
inline constexpr CodeItem kImageMark{0x0801, 0x9901};

struct CodeImage {
    std::array<CodeItem, kImageCapacity> items{};
    std::int32_t count = 0;             // items written, header included
    std::int32_t unsupportedCount = 0;  // instructions of the program that have no translation
};

// The 16 header items for this parameter block.
std::array<CodeItem, kHeaderItems> headerItems(const plc::PlcParameterBlock& block);

// The first `count` items as the download sends them: 4 bytes each, little-endian, `code` first. The
// download pads the last block itself.
std::vector<std::uint8_t> imageBytes(const CodeImage& image);

}  // namespace codegen
