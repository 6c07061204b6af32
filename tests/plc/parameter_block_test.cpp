/*
 * Checks that fillParameterBlock turns list positions (model, three ports, high-speed input and
 * two outputs) into the parameter block's words. It also checks that applyModelRule clears the
 * outputs at model position 0, and that the option lists give the protocol list and station text a
 * position selects. The expected blocks show the packing. Each port1 word takes its position as
 * is, with -1 becoming 0xFFFF, while an extension port packs its four positions into one word.
 */
#include "plc/parameter_block.h"

#include <gtest/gtest.h>

#include "plc/option_lists.h"

namespace plc {
namespace {

// Arguments come in the order the PortPositions aggregate takes them: mode, protocol, baud,
// station. So kDefaultPort is mode 0, protocol 1, baud 9, station 10.
PortPositions port(int mode, int protocol, int baud, int station) { return {mode, protocol, baud, station}; }

struct BlockCase {
    const char* name;
    ListPositions positions;
    PlcParameterBlock expected;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class FillParameterBlock : public ::testing::TestWithParam<BlockCase> {};

// Every word below is compared against the expected block, so a word a case leaves out of its
// designated initialisers is still checked, against whatever PlcParameterBlock gives it by
// default.
TEST_P(FillParameterBlock, FormsEveryWordFromThePositions) {
    const auto& c = GetParam();
    const PlcParameterBlock block = fillParameterBlock(c.positions);
    EXPECT_EQ(block.modelCode, c.expected.modelCode);
    EXPECT_EQ(block.headerMark1, 12345678u);
    EXPECT_EQ(block.headerMark2, 87654321u);
    EXPECT_EQ(block.port1Protocol, c.expected.port1Protocol);
    EXPECT_EQ(block.port1Baud, c.expected.port1Baud);
    EXPECT_EQ(block.port1Station, c.expected.port1Station);
    EXPECT_EQ(block.port1Mode, c.expected.port1Mode);
    EXPECT_EQ(block.highSpeedInput, c.expected.highSpeedInput);
    // highSpeedOutputs holds output 1 in the low nibble and output 2 in the next. Outputs 3 and 2
    // give 0x0023, and a -1 keeps only its low four bits, so 1 and -1 give 0x00F1.
    EXPECT_EQ(block.highSpeedOutputs, c.expected.highSpeedOutputs);
    // An extension port word has mode in bit 0, protocol from bit 1, baud from bit 4 and station
    // in the high byte. kDefaultPort gives 0x0A00 | 9<<4 | 1<<1 | 0 = 0x0A92, and port(1, 2, 12,
    // 255) gives 0xFF00 | 0xC0 | 0x04 | 0x01 = 0xFFC5.
    EXPECT_EQ(block.ext1Port, c.expected.ext1Port);
    EXPECT_EQ(block.ext2Port, c.expected.ext2Port);
}

const PortPositions kDefaultPort = port(0, 1, 9, 10);

// Expected blocks list only the words under test; the marks are checked for every case.
INSTANTIATE_TEST_SUITE_P(
    Examples, FillParameterBlock,
    ::testing::Values(
        BlockCase{"firstStart", defaultPositions(),
                  {.modelCode = 129, .port1Protocol = 1, .port1Baud = 9, .port1Station = 10, .port1Mode = 0,
                   .highSpeedInput = 0, .highSpeedOutputs = 0, .ext1Port = 0x0A92, .ext2Port = 0x0A92}},
        BlockCase{"firstModel", {0, kDefaultPort, kDefaultPort, kDefaultPort, 0, 0, 0},
                  {.modelCode = 65, .port1Protocol = 1, .port1Baud = 9, .port1Station = 10,
                   .ext1Port = 0x0A92, .ext2Port = 0x0A92}},
        BlockCase{"bothOutputs", {1, kDefaultPort, kDefaultPort, kDefaultPort, 4, 3, 2},
                  {.modelCode = 129, .port1Protocol = 1, .port1Baud = 9, .port1Station = 10, .highSpeedInput = 4,
                   .highSpeedOutputs = 0x0023, .ext1Port = 0x0A92, .ext2Port = 0x0A92}},
        BlockCase{"ext1MasterRs", {1, kDefaultPort, port(1, 1, 9, 10), kDefaultPort, 0, 0, 0},
                  {.modelCode = 129, .port1Protocol = 1, .port1Baud = 9, .port1Station = 10,
                   .ext1Port = 0x0A93, .ext2Port = 0x0A92}},
        BlockCase{"everyFieldAtItsTop", {1, port(1, 2, 12, 255), port(1, 2, 12, 255), port(1, 2, 12, 255), 0, 0, 0},
                  {.modelCode = 129, .port1Protocol = 2, .port1Baud = 12, .port1Station = 255, .port1Mode = 1,
                   .ext1Port = 0xFFC5, .ext2Port = 0xFFC5}},
        // Fields must not bleed into their neighbours: only the station is set.
        BlockCase{"stationAlone", {1, port(0, 0, 0, 1), port(0, 0, 0, 1), port(0, 0, 0, 0x1FF), 0, 0, 0},
                  {.modelCode = 129, .port1Station = 1, .ext1Port = 0x0100, .ext2Port = 0xFF00}},
        BlockCase{"noSelectionAnywhere",
                  {kNoSelection, port(-1, -1, -1, -1), port(-1, -1, -1, -1), port(-1, 0, 0, 0), -1, -1, -1},
                  {.modelCode = 129, .port1Protocol = 0xFFFF, .port1Baud = 0xFFFF, .port1Station = 0xFFFF,
                   .port1Mode = 0xFFFF, .highSpeedInput = 0xFFFF, .highSpeedOutputs = 0x00FF, .ext1Port = 0xFFFF,
                   .ext2Port = 0x0001}},
        BlockCase{"noOutput2Selection", {1, kDefaultPort, kDefaultPort, kDefaultPort, 0, 1, -1},
                  {.modelCode = 129, .port1Protocol = 1, .port1Baud = 9, .port1Station = 10,
                   .highSpeedOutputs = 0x00F1, .ext1Port = 0x0A92, .ext2Port = 0x0A92}}));

// Outputs 3 and 2 are set before the rule so that its reset to 0 shows, both in the positions and
// in the block's packed outputs word.
TEST(ModelRule, HoldsTheOutputsOfTheFirstModelAtNotUsed) {
    ListPositions first = defaultPositions();
    first.model = 0;
    first.highSpeedOutput1 = 3;
    first.highSpeedOutput2 = 2;
    applyModelRule(first);
    EXPECT_EQ(first.highSpeedOutput1, 0);
    EXPECT_EQ(first.highSpeedOutput2, 0);
    EXPECT_EQ(fillParameterBlock(first).highSpeedOutputs, 0);

    // Model 1 and no selection must leave the outputs as set. Each copy starts from the
    // already-ruled record with the outputs set again, so only the model differs from the first
    // check.
    for (const int model : {1, kNoSelection}) {
        ListPositions other = first;
        other.model = model;
        other.highSpeedOutput1 = 3;
        other.highSpeedOutput2 = 2;
        applyModelRule(other);
        EXPECT_EQ(other.highSpeedOutput1, 3) << model;
        EXPECT_EQ(other.highSpeedOutput2, 2) << model;
    }
}

// A port shows the slave protocols at mode position 0 and the master protocols at any other, so the same
// protocol position names another protocol when the mode changes.
TEST(OptionLists, ProtocolListFollowsTheMode) {
    // Compares the span's address and length, not its strings, so the check holds only when
    // protocolList hands back that very list, not another with equal entries.
    const auto isList = [](std::span<const std::string_view> shown, std::span<const std::string_view> list) {
        return shown.data() == list.data() && shown.size() == list.size();
    };
    EXPECT_TRUE(isList(protocolList(0), kProtocolSlaveList));
    for (const int mode : {1, 2, kNoSelection}) EXPECT_TRUE(isList(protocolList(mode), kProtocolMasterList)) << mode;
}

TEST(OptionLists, StationTextIsThePositionInDecimal) {
    // Positions 0 to 255 give their decimal text; 256 and -1 lie outside that range and give an
    // empty string.
    const std::pair<int, std::string_view> cases[] = {{0, "0"}, {9, "9"}, {10, "10"}, {99, "99"},
                                                      {100, "100"}, {255, "255"}, {256, ""}, {-1, ""}};
    for (const auto& [position, text] : cases) EXPECT_EQ(stationText(position), text) << position;
}

}  // namespace
}  // namespace plc
