/*
 * Checks how a CodeImage becomes the bytes sent out, how a parameter block fills the fixed header
 * items, and which text each refusal gives for each command. Each item is a pair of 16-bit words.
 * imageBytes writes the first word, then the second, each low byte first, and stops at count, so
 * items past count are never sent. translationMessage picks its text from the use and the refusal;
 * the unsupported count only shows for a download with no refusal.
 */
#include "codegen/code_image.h"

#include <gtest/gtest.h>

#include "codegen/messages.h"

namespace codegen {
namespace {

TEST(CodeImage, BytesAreLittleEndianCodeFirstUpToCount) {
    auto image = std::make_unique<CodeImage>();
    image->items[0] = {0x0801, 0x9901};
    // wholeValue splits a 32-bit value low word first: 0x05397FB1 becomes {0x7FB1, 0x0539}, so its
    // bytes go out as B1 7F 39 05.
    image->items[1] = wholeValue(0x05397FB1);
    image->items[2] = {0xBEEF, 0};  // beyond count: not sent
    image->count = 2;
    EXPECT_EQ(imageBytes(*image), (std::vector<std::uint8_t>{0x01, 0x08, 0x01, 0x99, 0xB1, 0x7F, 0x39, 0x05}));
    image->count = 0;
    EXPECT_TRUE(imageBytes(*image).empty());
}

TEST(CodeImage, HeaderItemsKeepTheirPlaces) {
    plc::PlcParameterBlock block;
    block.modelCode = 0x81;
    block.headerMark1 = plc::kHeaderMark1;
    block.headerMark2 = plc::kHeaderMark2;
    block.port1Protocol = 0xFFFF;
    block.port1Baud = 2;
    block.port1Mode = 3;
    block.port1Station = 4;
    block.highSpeedInput = 5;
    block.highSpeedOutputs = 6;
    block.ext1Port = 7;
    block.ext2Port = 8;
    const auto header = headerItems(block);
    // After the fixed first item and the model code, each pair of port and I/O fields shares one
    // item, with the first field set above in the first word.
    const std::array<CodeItem, kHeaderItems> expected = {{{0x0801, 0x9901}, {0x81, 0}, {0x614E, 0x00BC},
                                                          {0x7FB1, 0x0539}, {0xFFFF, 2}, {3, 4}, {5, 6}, {7, 8}}};
    EXPECT_EQ(header, expected);
}

TEST(TranslationMessage, PicksTheTextForTheCommand) {
    struct Case {
        TranslationUse use;
        Refusal refusal;
        std::int32_t unsupported;
        std::string text;
    };
    const Case cases[] = {
        {TranslationUse::Download, Refusal::HeaderRejected, 0, "PLC文件错误,请确认PLC文件"},
        {TranslationUse::Open, Refusal::HeaderRejected, 0, "文件错误,无有效代码"},
        {TranslationUse::Download, Refusal::NoEnd, 0, "程序缺少END指令"},
        {TranslationUse::Open, Refusal::TooManyEntries, 0, "指令操作数超过12个"},
        {TranslationUse::Download, Refusal::ImageFull, 0, "程序代码量超过65536"},
        {TranslationUse::Download, Refusal::None, 3, "文件中有<3>个不支持的指令,请修改后再上传"},
        {TranslationUse::Download, Refusal::None, 0, ""},
        {TranslationUse::Open, Refusal::None, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translationMessage(c.use, c.refusal, c.unsupported), c.text) << static_cast<int>(c.refusal);
}

}  // namespace
}  // namespace codegen
