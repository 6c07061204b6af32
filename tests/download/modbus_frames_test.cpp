/*
 * Checks the Modbus request frames requestFrame builds, byte for byte, along with the answer
 * length answerFrameLength expects for each request and the wire time exchangeWireMicros gives a
 * block exchange. The local hex helper spells a frame as spaced uppercase hex, so a mismatch shows
 * the bytes as they go on the line.
 */
#include "download/modbus_frames.h"

#include <gtest/gtest.h>

namespace download {
namespace {

// Each byte fills the four-character buffer with two digits, a space and the terminator; the last
// space is dropped, and an empty frame gives "".
std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char part[4];
    for (auto b : bytes) {
        std::snprintf(part, sizeof part, "%02X ", b);
        text += part;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

TEST(ModbusFrames, RequestsAsTheyGoOnTheLine) {
    struct Case {
        ModbusRequest request;
        const char* frame;
        std::size_t answerLength;
    };
    using K = ModbusRequest::Kind;
    // The last two bytes of each frame are the CRC, low byte first; a read of n registers answers
    // with 5 + 2n bytes, so 8 registers give 21.
    const Case cases[] = {
        {{K::Read, 1, 0, 1, 0, {}}, "01 03 00 00 00 01 84 0A", 7},
        {{K::Read, 255, 1984, 8, 0, {}}, "FF 03 07 C0 00 08 50 9A", 21},
        {{K::Write, 255, 0, 0, 984, {61001}}, "FF 06 03 D8 EE 49 90 3D", 8},
        {{K::Write, 255, 0, 0, 1995, {0, 3}}, "FF 10 07 CB 00 02 04 00 00 00 03 EF 96", 8},
        {{K::ReadWrite, 255, 970, 1, 1024, {0x0801}}, "FF 17 03 CA 00 01 04 00 00 01 02 08 01 AB 49", 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(requestFrame(c.request)), c.frame);
        EXPECT_EQ(answerFrameLength(c.request), c.answerLength) << c.frame;
    }
}

TEST(ModbusFrames, WireTimeOfABlockExchange) {
    ModbusRequest block{ModbusRequest::Kind::ReadWrite, 255, 1970, 1, 2048, std::vector<std::uint16_t>(112)};
    // 237 bytes: station, function, read address and count, write address and count, byte count,
    // 224 data bytes and the two-byte CRC.
    EXPECT_EQ(requestFrame(block).size(), 237u);
    // 237 + 7 characters of 11 bits at 38400 baud, and the fixed 1750 us silence after each frame.
    EXPECT_NEAR(static_cast<double>(exchangeWireMicros(block, 38400)), (237 + 7) * 11 * 1e6 / 38400 + 3500, 1.0);
    // At 9600 baud the silence is 3.5 characters.
    EXPECT_NEAR(static_cast<double>(exchangeWireMicros(block, 9600)), (237 + 7 + 7) * 11 * 1e6 / 9600, 2.0);
}

}  // namespace
}  // namespace download
