/*
 * Builds an image's sixteen header items from a parameter block and serialises its items into the
 * download's bytes.
 */
#include "codegen/code_image.h"

#include <algorithm>

namespace codegen {

// Items 4-7 pack two fields each into code and arg; items 8-15 stay zero from the
// value-initialised array.
std::array<CodeItem, kHeaderItems> headerItems(const plc::PlcParameterBlock& block) {
    std::array<CodeItem, kHeaderItems> header{};
    header[0] = kImageMark;
    header[1] = wholeValue(block.modelCode);
    header[2] = wholeValue(block.headerMark1);
    header[3] = wholeValue(block.headerMark2);
    header[4] = {block.port1Protocol, block.port1Baud};
    header[5] = {block.port1Mode, block.port1Station};
    header[6] = {block.highSpeedInput, block.highSpeedOutputs};
    header[7] = {block.ext1Port, block.ext2Port};
    return header;
}

std::vector<std::uint8_t> imageBytes(const CodeImage& image) {
    // Clamping keeps a negative or oversized count inside the array.
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(image.count, 0, kImageCapacity));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const CodeItem item = image.items[i];
        // E.g. {0x0801, 0x9901} becomes bytes 01 08 01 99.
        bytes.push_back(static_cast<std::uint8_t>(item.code & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>(item.code >> 8));
        bytes.push_back(static_cast<std::uint8_t>(item.arg & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>(item.arg >> 8));
    }
    return bytes;
}

}  // namespace codegen
