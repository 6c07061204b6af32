/*
 * Tests FlashImage, a flash that starts erased to 0xFF, where programming can only clear bits and
 * erasing sets bytes back to 0xFF. Program and erase return false and change nothing for ranges
 * outside the flash. programmedBytes spans from the start of the flash to the end of the highest
 * programmed range. A last test checks that writeFileAtomically replaces a file without leaving a
 * second entry behind, and that it reports failure.
 */
#include "flash_image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rtu_test_client.h"

namespace plcsim {
namespace {

// 0xFF is the erased value of every byte.
bool allErased(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

TEST(FlashImage, ProgrammingOnlyClearsBitsUntilErased) {
    FlashImage flash;
    EXPECT_TRUE(allErased(flash.bytes()));
    const std::vector<std::uint8_t> low(16, 0x0F);
    const std::vector<std::uint8_t> high(16, 0xF0);
    ASSERT_TRUE(flash.program(32, low));
    ASSERT_TRUE(flash.program(32, high));
    // 0x0F programmed over 0xF0 leaves 0x0F AND 0xF0, which is 0x00.
    EXPECT_EQ(flash.bytes()[32], 0x00) << "a page programmed over unerased flash is spoilt";
    ASSERT_TRUE(flash.erase(32, 16));
    ASSERT_TRUE(flash.program(32, high));
    // Once the range is erased back to 0xFF, programming 0xF0 gives exactly 0xF0.
    EXPECT_EQ(flash.bytes()[32], 0xF0);
}

TEST(FlashImage, ProgrammedBytesReachTheHighestPageWithGapsErased) {
    FlashImage flash;
    EXPECT_TRUE(flash.programmedBytes().empty());
    const std::vector<std::uint8_t> page(4096, 0x5A);
    ASSERT_TRUE(flash.program(4096, page));
    ASSERT_TRUE(flash.erase(8192, 4096)) << "erasing alone does not extend the programmed range";
    // The page programmed at 4096 ends at 8192, so the span is 8192 bytes; the erased page above
    // it does not count.
    ASSERT_EQ(flash.programmedBytes().size(), 8192u);
    EXPECT_TRUE(allErased(flash.programmedBytes().first(4096)));
    EXPECT_EQ(flash.programmedBytes()[4096], 0x5A);
    // Erases are not counted, only the one program.
    EXPECT_EQ(flash.programCount(), 1u);
}

TEST(FlashImage, RangesOutsideTheFlashChangeNothing) {
    FlashImage flash;
    const std::vector<std::uint8_t> page(1024, 0x00);
    // This range starts 512 bytes below the end and is 1024 long, so it overruns by 512.
    EXPECT_FALSE(flash.program(FlashImage::kSize - 512, page));
    EXPECT_FALSE(flash.program(SIZE_MAX - 10, page)) << "an offset near the top must not wrap around";
    EXPECT_FALSE(flash.erase(FlashImage::kSize, 1));
    EXPECT_TRUE(allErased(flash.bytes()));
    EXPECT_EQ(flash.programCount(), 0u);
    // kSize minus 1024 plus 1024 ends exactly at kSize, which is still inside.
    EXPECT_TRUE(flash.program(FlashImage::kSize - 1024, page)) << "the last page is inside";
}

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporary) {
    test::ScratchDir dir;
    const std::string path = (dir.path() / "flash.bin").string();
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, std::vector<std::uint8_t>(100, 1), error)) << error;
    ASSERT_TRUE(writeFileAtomically(path, std::vector<std::uint8_t>{2, 3}, error)) << error;
    EXPECT_EQ(test::readFile(path), (test::Bytes{2, 3}));
    // Exactly one directory entry remains, the target file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    // A parent directory that does not exist must fail and fill in the error text.
    EXPECT_FALSE(writeFileAtomically((dir.path() / "missing" / "flash.bin").string(), {}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace plcsim
