#include "download/block_checksum.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace download {
namespace {

TEST(BlockChecksum, KnownValues) {
    const std::string_view check = "123456789";
    EXPECT_EQ(blockChecksum(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x4B37);
    const std::uint8_t one = 0x01;
    EXPECT_EQ(blockChecksum(&one, 1), 0x807E);
    // A Modbus frame "read 1 register at 0 from station 1" carries CRC bytes 84 0A: 0x0A84.
    const std::uint8_t frame[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(blockChecksum(frame, sizeof frame), 0x0A84);
    const std::vector<std::uint8_t> zeros(224, 0);
    EXPECT_NE(blockChecksum(zeros.data(), zeros.size()), 0xA5A5) << "the no-answer marker must not be a real sum here";
}

}  // namespace
}  // namespace download
