/*
 * Drives the expansion module query through the events its window sends: model choice, station
 * choice, channel box click and typed register name. It then checks each slot's station, enabled
 * flags, name, PLC address and description. The fixture records the messages the query shows and
 * adds modules the way a user does: it picks a station in the first free slot, then sets the
 * channel box, then types the name. A parameter table checks single lookups. The other tests cover
 * reordering when stations are chosen, repeated or freed, recomputation after model and channel
 * changes, and refusal of events from disabled or hidden controls.
 */
#include "addrtools/expansion_query.h"

#include <gtest/gtest.h>

#include <vector>

namespace addrtools {
namespace {

class RecordingQueryMessages : public common::MessageSink {
public:
    // Keeps only the text of each message, in order, so a test can compare the whole sequence at
    // once.
    void show(const common::Message& message) override { texts.emplace_back(message.text); }
    std::vector<std::string> texts;
};

// One module as a user adds it: its station, its channel box, the register name typed.
struct Module {
    // A station number such as 20 or 50, not a list position; add converts it with
    // stationPosition.
    int station;
    // Defaults to true, like a fresh slot, so add clicks the box only for a module given k4.
    bool eightChannels = true;
    // Null leaves the slot's name untouched.
    const char* name = nullptr;
};

class ExpansionQueryTest : public ::testing::Test {
protected:
    // The first slot whose station list is enabled and free: where a user chooses the next station.
    int firstFreeSlot() const {
        // Returns -1 when no slot is both enabled and unused.
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (query.slot(slot).stationListEnabled && query.slot(slot).station == kStationUnusedPosition) return slot;
        return -1;
    }

    int slotOfStation(int station) const {
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (query.slot(slot).station == stationPosition(station)) return slot;
        return -1;
    }

    // Chooses the station in the first free slot, then sets the box and types the name where it landed.
    void add(const Module& module) {
        // The query may reorder slots by station after this choice. Adding 20 after 60 places 20
        // in slot 0.
        ASSERT_TRUE(query.OnStationChanged(firstFreeSlot(), stationPosition(module.station)));
        // The module's slot is therefore found again by its station instead of reusing the free
        // slot chosen above.
        const int slot = slotOfStation(module.station);
        ASSERT_GE(slot, 0);
        // An AD or IO module keeps the default true, so no click is sent to its hidden box; the
        // query refuses such a click.
        if (query.slot(slot).eightChannels != module.eightChannels) {
            ASSERT_TRUE(query.OnChannelBoxClicked(slot, module.eightChannels));
        }
        if (module.name != nullptr) {
            ASSERT_TRUE(query.OnModuleAddressChanged(slot, module.name));
        }
    }

    std::vector<int> stations() const {
        std::vector<int> numbers;
        // Converts each slot's list position back to a station number, indexed by slot.
        for (const QuerySlot& slot : query.slots()) numbers.push_back(stationNumber(slot.station));
        return numbers;
    }

    // Only the slots up to the first free one take a station; the slots after it stay empty.
    void expectFilledInOrder(int usedSlots) const {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            SCOPED_TRACE("slot #" + std::to_string(slot + 1));
            const QuerySlot& s = query.slot(slot);
            const bool used = slot < usedSlots;
            EXPECT_EQ(s.station != kStationUnusedPosition, used);
            // One slot past the used ones also has its station list enabled. With two used slots,
            // slots 0, 1 and 2 are choosable.
            EXPECT_EQ(s.stationListEnabled, slot <= usedSlots);
            EXPECT_EQ(s.moduleAddressEnabled, used);
            // Only a used slot with a station up to 35 shows the channel box; stations 50 and
            // above never do.
            EXPECT_EQ(s.channelBoxVisible, used && stationNumber(s.station) <= 35);
            // A free slot must also have its name, address and description reset, not only its
            // station.
            if (used) continue;
            EXPECT_EQ(s.moduleAddress, "");
            EXPECT_EQ(s.plcAddress, "");
            EXPECT_EQ(s.description, "暂无数据");
        }
    }

    // Declared before query, so it already exists when query is built with a reference to it.
    RecordingQueryMessages messages;
    ExpansionQuery query{messages};
};

TEST_F(ExpansionQueryTest, OpensWithEverySlotFreeAndOnlyTheFirstChoosable) {
    // A new query starts at model 0, whose start text reads X30 and Y20.
    EXPECT_EQ(query.plcModel(), 0);
    EXPECT_EQ(query.expansionStartText(), "扩展起始地址: [端口输入:X30 / 端口输出:Y20]");
    expectFilledInOrder(0);
    for (const QuerySlot& slot : query.slots()) {
        EXPECT_TRUE(slot.eightChannels);
        EXPECT_EQ(channelBoxText(slot), "8路");
    }
    EXPECT_TRUE(messages.texts.empty());
    query.OnWindowShown();
    // The reminder to configure the model first appears only when the window is shown, not when
    // the query is built.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"请先配置PLC类型,再配置挂接扩展模块的站号!"});
}

struct QueryCase {
    const char* name;
    int model;
    std::vector<Module> modules;
    // Counted from 0 in adding order, after the query has sorted the modules by station.
    int slotAsked;  // from 0
    const char* typed;
    const char* plcAddress;
    const char* description;
};

// Makes gtest print only the case name when a parameter is shown in a failure.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class QueryTable : public ExpansionQueryTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryTable, AddressAndDescriptionOfATypedName) {
    const QueryCase& c = GetParam();
    // The model is set before any module is added. The name is typed last, replacing any name the
    // module row gave that slot.
    ASSERT_TRUE(query.OnPlcModelChanged(c.model));
    for (const Module& module : c.modules) add(module);
    ASSERT_TRUE(query.OnModuleAddressChanged(c.slotAsked, c.typed));
    EXPECT_EQ(query.slot(c.slotAsked).plcAddress, c.plcAddress);
    EXPECT_EQ(query.slot(c.slotAsked).description, c.description);
}

// Named values for the channel box column of the table: k8 is eight channels, k4 is four.
const bool k8 = true;
const bool k4 = false;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Examples, QueryTable, ::testing::Values(
//            name                  model modules                            slot typed   PLC address     description
    QueryCase{"temp8Word",          0,  {{20, k8}},                          0,  "W40",  "D2008",        "温控(8):通道设定值1"},
    QueryCase{"temp4Word",          0,  {{20, k4}},                          0,  "W40",  "D2004",        "温控(4):通道设定值1"},
    QueryCase{"temp8Bit",           0,  {{20, k8}},                          0,  "B160", "M2008",        "温控(8):报警状态1"},
    QueryCase{"temp8Packed",        0,  {{20, k8}},                          0,  "W10",  "D253",         "温控(8):报警/清除"},
    QueryCase{"temp4AfterTemp8",    0,  {{20, k8}, {21, k4}},                1,  "W40",  "D2134",        "温控(4):通道设定值1"},
    QueryCase{"temp4BitAfterTemp8", 0,  {{20, k8}, {21, k4}},                1,  "B160", "M2168",        "温控(4):报警状态1"},
    QueryCase{"packedAfterTemp",    0,  {{20, k8}, {21, k4}},                1,  "W11",  "D264",         "温控(4):总报警/开关"},
    QueryCase{"temp4PidChannel5",   0,  {{20, k4}},                          0,  "W500", "D2000",        "温控(4):通道5-> P"},
    QueryCase{"adInput",            0,  {{50}},                              0,  "AI0",  "D8068/D3908",  "AD模块:模拟量输入0"},
    QueryCase{"adOutputLowerCase",  0,  {{50}},                              0,  "aq1",  "D8085/D3925",  "AD模块:模拟量输出1"},
    QueryCase{"adConfigBit",        0,  {{50}},                              0,  "AIM0", "M2000",        "AD模块:AD输入配置0"},
    QueryCase{"adPort",             0,  {{50}},                              0,  "X0",   "X30",          "AD模块:输入端口0"},
    QueryCase{"secondAdModule",     0,  {{50}, {51}},                        1,  "AI1",  "D8071/D3911",  "AD模块:模拟量输入1"},
    QueryCase{"adBitsAfterTemp",    0,  {{20}, {50}},                        1,  "AIM0", "M2160",        "AD模块:AD输入配置0"},
    QueryCase{"adBitsAfterAd",      0,  {{50}, {51}},                        1,  "AQM1", "M2019",        "AD模块:AD输出配置1"},
    QueryCase{"ioInputAfterAd",     0,  {{50}, {60}},                        1,  "X0",   "X40",          "IO模块:输入端口0"},
    QueryCase{"ioOutputAfterAd",    0,  {{50}, {60}},                        1,  "Y0",   "Y30",          "IO模块:输出端口0"},
    QueryCase{"io70AfterIo60",      1,  {{60}, {70}},                        1,  "X0",   "X40",          "IO模块:输入端口0"},
    QueryCase{"ioAnalogueOnePart",  0,  {{60}},                              0,  "AI0",  "D3908",        "IO模块:模拟量输入0"},
    QueryCase{"ioUnknownName",      0,  {{60}},                              0,  "Q1",   "无效数据",     "IO模块:无效数据"},
    QueryCase{"tempUnknownName",    0,  {{20, k4}},                          0,  "AI0",  "无效数据",     "温控(4):无效数据"},
    QueryCase{"chineseIsTwoBytes",  0,  {{20}},                              0,  "中",   "无效数据",     "温控(8):无效数据"},
    QueryCase{"lastModel",          2,  {{70}},                              0,  "X17",  "X27",          "IO模块:输入端口17"},
    QueryCase{"oneByte",            0,  {{20}},                              0,  "W",    "",             "请再输入"},
    QueryCase{"empty",              0,  {{20}},                              0,  "",     "",             "暂无数据"}));
// clang-format on

TEST_F(ExpansionQueryTest, ChoosingAStationInUseResetsTheLaterSlot) {
    // The name typed in slot 0 must survive the station change below, and its address must be
    // recomputed for the new station.
    add({20, k8, "W40"});
    add({21, k8, "B160"});
    // Station 21 is already in use by slot 1. Slot 0 takes it, the message appears, and slot 1 is
    // reset to free.
    ASSERT_TRUE(query.OnStationChanged(0, stationPosition(21)));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"当前站台已被使用!"});
    EXPECT_EQ(stations()[0], 21);
    EXPECT_EQ(query.slot(0).moduleAddress, "W40");
    EXPECT_EQ(query.slot(0).plcAddress, "D2008");
    expectFilledInOrder(1);
}

// Station 20 sorts below 60, so the IO module and its name X0 move up to slot 1 with an unchanged
// address of X30.
TEST_F(ExpansionQueryTest, AStationBelowTheOthersMovesThemUpWithTheirNames) {
    add({60, k8, "X0"});
    add({20});
    EXPECT_EQ(stations()[0], 20);
    EXPECT_EQ(stations()[1], 60);
    EXPECT_EQ(query.slot(0).moduleAddress, "");
    EXPECT_TRUE(query.slot(0).channelBoxVisible);
    EXPECT_EQ(query.slot(1).moduleAddress, "X0");
    EXPECT_EQ(query.slot(1).plcAddress, "X30");
    expectFilledInOrder(2);

    // The moved module is recomputed behind the new one: an AD module takes ten inputs.
    add({50});
    EXPECT_EQ(stations()[1], 50);
    EXPECT_EQ(query.slot(2).moduleAddress, "X0");
    EXPECT_EQ(query.slot(2).plcAddress, "X40");
    EXPECT_TRUE(messages.texts.empty());
}

// Freeing slot 0 shifts the IO module down into it, and the module is still given X30.
TEST_F(ExpansionQueryTest, FreeingTheFirstSlotMovesTheNextModuleIntoIt) {
    add({20, k8, "W40"});
    add({60, k8, "X0"});
    ASSERT_TRUE(query.OnStationChanged(0, kStationUnusedPosition));
    EXPECT_EQ(stations()[0], 60);
    EXPECT_EQ(query.slot(0).moduleAddress, "X0");
    EXPECT_EQ(query.slot(0).plcAddress, "X30");
    EXPECT_FALSE(query.slot(0).channelBoxVisible);
    expectFilledInOrder(1);

    // Freeing the only remaining module leaves every slot free again.
    ASSERT_TRUE(query.OnStationChanged(0, kStationUnusedPosition));
    expectFilledInOrder(0);
}

TEST_F(ExpansionQueryTest, ChangingTheOnlyStationRecomputesItsName) {
    add({20, k8, "X0"});
    // X0 is not a name in the temperature catalogue. The typed text stays stored, so the station
    // change below can convert it.
    EXPECT_EQ(query.slot(0).plcAddress, "无效数据");
    ASSERT_TRUE(query.OnStationChanged(0, stationPosition(50)));
    EXPECT_EQ(query.slot(0).plcAddress, "X30");
    EXPECT_EQ(query.slot(0).description, "AD模块:输入端口0");
    EXPECT_FALSE(query.slot(0).channelBoxVisible);
}

TEST_F(ExpansionQueryTest, AModelChangeRecomputesEveryUsedSlot) {
    add({60, k8, "Y0"});
    add({70, k8, "X17"});
    EXPECT_EQ(query.slot(1).plcAddress, "X67");
    // Model 2 moves the start to X10 and Y10, and every used slot is recomputed. Y0 becomes Y10,
    // and X17 falls from X67 to X47.
    ASSERT_TRUE(query.OnPlcModelChanged(2));
    EXPECT_EQ(query.expansionStartText(), "扩展起始地址: [端口输入:X10 / 端口输出:Y10]");
    EXPECT_EQ(query.slot(0).plcAddress, "Y10");
    EXPECT_EQ(query.slot(1).plcAddress, "X47");
    EXPECT_EQ(query.slot(2).description, "暂无数据");

    // Model 3 is refused, and the previous model stays selected.
    EXPECT_FALSE(query.OnPlcModelChanged(3));
    EXPECT_EQ(query.plcModel(), 2);
}

TEST_F(ExpansionQueryTest, AChannelBoxMovesTheBlocksOfTheSlotsAfterIt) {
    add({20, k8, "W40"});
    add({21, k8, "W40"});
    // In these results a following eight-channel temperature module starts 130 after an
    // eight-channel one (2138 = 2008 + 130) and 70 after a four-channel one (2078 = 2008 + 70).
    // Clicking slot 0's box therefore also moves slot 1 by 60.
    EXPECT_EQ(query.slot(1).plcAddress, "D2138");
    ASSERT_TRUE(query.OnChannelBoxClicked(0, false));
    EXPECT_EQ(channelBoxText(query.slot(0)), "4路");
    EXPECT_EQ(query.slot(0).plcAddress, "D2004");
    EXPECT_EQ(query.slot(1).plcAddress, "D2078");
    EXPECT_EQ(query.slot(1).description, "温控(8):通道设定值1");
}

TEST_F(ExpansionQueryTest, TheChannelBoxTravelsWithItsModule) {
    add({21, k4, "W40"});
    // The four-channel module moves to slot 1 with its box state. Its W40 becomes 2134 = 2004 +
    // 130, behind the new eight-channel module.
    add({20});
    EXPECT_EQ(stations()[1], 21);
    EXPECT_FALSE(query.slot(1).eightChannels);
    EXPECT_TRUE(query.slot(0).eightChannels);
    EXPECT_EQ(query.slot(1).plcAddress, "D2134");
    EXPECT_EQ(query.slot(1).description, "温控(4):通道设定值1");
}

TEST_F(ExpansionQueryTest, SixteenModulesLeaveNoFreeSlot) {
    add({50, k8, "X0"});
    // Each lower station pushes the others up. The end result is stations 20 to 34 in slots 0 to
    // 14 and 50 in slot 15.
    for (int station = 34; station >= 20; --station) add({station});
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(stations()[static_cast<std::size_t>(slot)], slot < 15 ? 20 + slot : 50);
        // No slot is free, so every station list stays enabled.
        EXPECT_TRUE(query.slot(slot).stationListEnabled);
        EXPECT_TRUE(query.slot(slot).moduleAddressEnabled);
    }
    ASSERT_TRUE(query.OnModuleAddressChanged(14, "W40"));
    EXPECT_EQ(query.slot(14).plcAddress, "D3828");  // 2000 + 14 * 130 + 8

    // Nothing moves when the last module changes its kind; it is recomputed all the same.
    EXPECT_EQ(query.slot(15).description, "AD模块:输入端口0");
    // Station 60 still sorts last, so slot 15 keeps its place and its name X0 is converted for the
    // IO module.
    ASSERT_TRUE(query.OnStationChanged(15, stationPosition(60)));
    EXPECT_EQ(query.slot(15).moduleAddress, "X0");
    EXPECT_EQ(query.slot(15).description, "IO模块:输入端口0");
    EXPECT_EQ(query.slot(15).plcAddress, "X30");
}

TEST_F(ExpansionQueryTest, EventsOfControlsTheWindowDisablesChangeNothing) {
    add({50, k8, "AI0"});
    // Copied into a vector, so the checks below compare with the values from before the events,
    // whatever slots() returns.
    const auto before = query.slots();
    const std::vector<QuerySlot> snapshot(before.begin(), before.end());
    EXPECT_FALSE(query.OnStationChanged(2, stationPosition(20)));           // disabled station list
    // kStationListSize is one past the last list position.
    EXPECT_FALSE(query.OnStationChanged(1, kStationListSize));             // no such entry
    EXPECT_FALSE(query.OnStationChanged(kSlotCount, stationPosition(20)));  // no such slot
    EXPECT_FALSE(query.OnModuleAddressChanged(1, "W40"));                   // free slot
    // Slot 0 holds an AD module, whose box is hidden, so the click is refused.
    EXPECT_FALSE(query.OnChannelBoxClicked(0, false));                      // hidden for an AD module
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(query.slot(slot).station, snapshot[static_cast<std::size_t>(slot)].station);
        EXPECT_EQ(query.slot(slot).eightChannels, snapshot[static_cast<std::size_t>(slot)].eightChannels);
        EXPECT_EQ(query.slot(slot).plcAddress, snapshot[static_cast<std::size_t>(slot)].plcAddress);
    }
}

// Position 0 is 未使用, and positions 1 to 16 hold stations 20 to 35. Positions 17 to 40 hold
// stations from 50 up to 77, but not every number in that range: 67 sits at 32. Position 41 gives
// an empty text, and station 36, which has no list entry, maps to the unused position.
TEST(StationList, PositionsAndTexts) {
    EXPECT_EQ(stationText(0), "未使用");
    EXPECT_EQ(stationText(1), "20号站");
    EXPECT_EQ(stationText(16), "35号站");
    EXPECT_EQ(stationText(17), "50号站");
    EXPECT_EQ(stationText(40), "77号站");
    EXPECT_EQ(stationText(41), "");
    EXPECT_EQ(stationPosition(36), kStationUnusedPosition);
    EXPECT_EQ(stationPosition(67), 32);
}

}  // namespace
}  // namespace addrtools
