// The temperature controller catalogue, shared by the 4- and 8-channel units.
#include <algorithm>

#include "addrtools/catalogue.h"
#include "addrtools/catalogue_builder.h"
#include "addrtools/module_kinds.h"

namespace addrtools {

namespace {

using detail::StoredEntry;

// A 4-channel unit has a smaller word block, so its offsets are given apart from the 8-channel ones.
struct Offset4 {
    // How a group's 4-channel offset is found; offset4Of applies the rule, and `value` is ignored
    // for Same.
    enum Rule {
        Same,       // equals offset8 (the bit and packed-word groups)
        Given,      // the value given
        FirstFour,  // rises from the value for channels 1-4; 0 for channels 5-8, which the unit lacks
    } rule;
    std::int32_t value;
};
constexpr Offset4 kSame{Offset4::Same, 0};
// Shorthands for the offset4 column of kGroups, so each row reads as kSame, given(n) or
// firstFour(n).
constexpr Offset4 given(std::int32_t value) { return {Offset4::Given, value}; }
constexpr Offset4 firstFour(std::int32_t value) { return {Offset4::FirstFour, value}; }

// Both the 8-channel groups and the PID block run over this many channels, and a description gets
// a channel number only when its group has exactly this many.
constexpr int kChannels = 8;
constexpr int kChannelsOfFourChannelUnit = 4;

// A row with 8 channels stands for channels n = 1-8: the name's number and the offsets rise by one, and
// the description ends in n.
struct Group {
    std::string_view name;  // the first entry's
    int channels;           // 1 or 8
    std::string_view description;
    AreaCode area;
    std::int32_t offset8;  // the first entry's
    Offset4 offset4;
    std::string_view device;
};

using enum AreaCode;

// clang-format off
constexpr Group kGroups[] = {
//   names   n  description       area         offset8 offset4        device
    {"B160", 8, "报警状态",       ModuleBits,    8,    kSame,         "M"},
    {"B168", 8, "报警清除",       ModuleBits,    0,    kSame,         "M"},
    {"B176", 1, "整机高温报警",   ModuleBits,   24,    kSame,         "M"},
    {"B177", 1, "整机低温报警",   ModuleBits,   25,    kSame,         "M"},
    {"B184", 1, "温控全开",       ModuleBits,   16,    kSame,         "M"},
    {"B185", 1, "温控全关",       ModuleBits,   17,    kSame,         "M"},
    {"B192", 8, "自动复位",       ModuleBits,   40,    kSame,         "M"},
    {"B200", 8, "手动使能",       ModuleBits,   32,    kSame,         "M"},
    {"B208", 8, "自整定标志",     ModuleBits,   56,    kSame,         "M"},
    {"B216", 8, "断偶标志",       ModuleBits,   48,    kSame,         "M"},
    {"B224", 8, "高温报警",       ModuleBits,   72,    kSame,         "M"},
    {"B232", 8, "低温报警",       ModuleBits,   64,    kSame,         "M"},
    {"B240", 8, "通道加热",       ModuleBits,   88,    kSame,         "M"},
    {"B248", 8, "通道制冷",       ModuleBits,   80,    kSame,         "M"},
    {"B256", 8, "通道开关",       ModuleBits,  104,    kSame,         "M"},
    {"B272", 8, "高温报警使能",   ModuleBits,  120,    kSame,         "M"},
    {"B280", 8, "低温报警使能",   ModuleBits,  112,    kSame,         "M"},
    {"B296", 1, "显示精度",       ModuleBits,  128,    kSame,         "M"},
    {"B384", 8, "功率限制",       ModuleBits,  152,    kSame,         "M"},
    {"B392", 8, "双向PID控制",    ModuleBits,  144,    kSame,         "M"},
    {"W10",  1, "报警/清除",      PackedBits,    0,    kSame,         "D"},
    {"W11",  1, "总报警/开关",    PackedBits,    1,    kSame,         "D"},
    {"W12",  1, "复位/手动",      PackedBits,    2,    kSame,         "D"},
    {"W13",  1, "自整定/断偶",    PackedBits,    3,    kSame,         "D"},
    {"W14",  1, "高/低温报警",    PackedBits,    4,    kSame,         "D"},
    {"W15",  1, "加热/制冷",      PackedBits,    5,    kSame,         "D"},
    {"W16",  1, "通道开关/空",    PackedBits,    6,    kSame,         "D"},
    {"W17",  1, "报警使能/空",    PackedBits,    7,    kSame,         "D"},
    {"W18",  1, "空/显示精度",    PackedBits,    8,    kSame,         "D"},
    {"W20",  1, "加热功率阀值",   ModuleWords,  24,    given(12),     "D"},
    {"W21",  1, "升温时间阀值",   ModuleWords,  25,    given(13),     "D"},
    {"W22",  1, "功率限制值",     ModuleWords,  26,    given(14),     "D"},
    {"W23",  1, "功率限制温度",   ModuleWords,  27,    given(15),     "D"},
    {"W24",  1, "功率/双向PID",   PackedBits,    9,    kSame,         "D"},
    {"W25",  1, "制冷功率",       ModuleWords,  29,    given(17),     "D"},
    {"W26",  1, "高温报警偏差",   ModuleWords,  30,    given(18),     "D"},
    {"W27",  1, "低温报警偏差",   ModuleWords,  31,    given(19),     "D"},
    {"W40",  8, "通道设定值",     ModuleWords,   8,    firstFour(4),  "D"},
    {"W48",  8, "通道测量值",     ModuleWords,   0,    firstFour(0),  "D"},
    {"W56",  8, "手动输出",       ModuleWords,  16,    firstFour(8),  "D"},
    {"W96",  1, "扩展输出",       ModuleWords,  28,    given(16),     "D"},
    {"W164", 1, "输入类型",       ModuleWords,  32,    given(20),     "D"},
    {"W165", 1, "输出类型",       ModuleWords,  33,    given(21),     "D"},
};

// The PID block follows: for each channel n = 1-8 these twelve registers, named "W" + n + suffix
// (W100 is P of channel 1, W834 FIL of channel 8), described as "通道n-> " + parameter.
struct PidParameter {
    std::string_view suffix;
    std::string_view parameter;
};
// Order matters: k, the index here, is added to a channel's PID offset, so entry k of channel n
// sits 12 × (n − 1) + k past the channel-1 offset.
constexpr PidParameter kPidParameters[] = {
//   k  suffix parameter
    /* 0 */ {"00", "P"},
    /* 1 */ {"01", "I"},
    /* 2 */ {"02", "D"},
    /* 3 */ {"03", "IT"},
    /* 4 */ {"04", "SP"},
    /* 5 */ {"05", "T"},
    /* 6 */ {"06", "PC"},
    /* 7 */ {"07", "PO"},
    /* 8 */ {"08", "CT"},
    /* 9 */ {"32", "TR"},
    /*10 */ {"33", "DB"},
    /*11 */ {"34", "FIL"},
};
// clang-format on
constexpr std::int32_t kPidOffset8 = 34;  // channel 1, k = 0
// Where channel 1's P register lies in a 4-channel unit's word block; channel 4's FIL then ends at
// 22 + 47 = 69, the last word of its 70-word block, as channel 8's ends at 34 + 95 = 129 in the
// 130-word block.
constexpr std::int32_t kPidOffset4 = 22;
constexpr std::string_view kPidChannelText = "通道";
constexpr std::string_view kPidSeparator = "-> ";

// Sums every group's channels: 18 groups of 8 give 144 entries and 25 single groups give 25, so
// 169 in all.
constexpr std::size_t groupEntryCount() {
    std::size_t count = 0;
    for (const Group& group : kGroups) count += static_cast<std::size_t>(group.channels);
    return count;
}
// Adds the 8 × 12 = 96 PID entries, so the array holds 265, and buildEntries fills each slot
// exactly once.
constexpr std::size_t kEntryCount = groupEntryCount() + kChannels * std::size(kPidParameters);

// channelIndex counts from 0. B160 (Same, offset8 8) gives 10 for index 2; W20, given(12), gives
// 12; W40, firstFour(4), gives 4 to 7 for indices 0 to 3 and 0 from index 4 on.
consteval std::int32_t offset4Of(const Group& group, int channelIndex) {
    switch (group.offset4.rule) {
        case Offset4::Same: return group.offset8 + channelIndex;
        case Offset4::Given: return group.offset4.value + channelIndex;
        case Offset4::FirstFour:
            return channelIndex < kChannelsOfFourChannelUnit ? group.offset4.value + channelIndex : 0;
    }
    return 0;
}

// Runs only during compilation, so an index past the array through `at` stops the build instead of
// writing out of bounds at run time.
consteval std::array<StoredEntry, kEntryCount> buildEntries() {
    std::array<StoredEntry, kEntryCount> entries{};
    std::size_t at = 0;
    for (const Group& group : kGroups) {
        // The name's letters stay and its number rises with the channel: B160 with 8 channels
        // gives B160 to B167.
        const auto [letters, firstNumber] = detail::splitName(group.name);
        for (int i = 0; i < group.channels; ++i) {
            StoredEntry& entry = entries[at++];
            entry.name.append(letters);
            entry.name.appendNumber(firstNumber + i);
            entry.description.append(group.description);
            // Only 8-channel groups get a number after the description, 1 to 8; a 1-channel group
            // keeps its text as given.
            if (group.channels == kChannels) entry.description.appendNumber(i + 1);
            entry.area = group.area;
            entry.offset8 = group.offset8 + i;
            entry.offset4 = offset4Of(group, i);
            entry.device = group.device;
        }
    }
    for (int n = 1; n <= kChannels; ++n) {
        for (std::size_t k = 0; k < std::size(kPidParameters); ++k) {
            // Example: channel 8, k = 11 gives rise 95, so offset8 is 34 + 95 = 129 and the name
            // is W, 8, 34, that is W834.
            const auto rise = static_cast<std::int32_t>(12 * (n - 1) + static_cast<int>(k));
            StoredEntry& entry = entries[at++];
            entry.name.append("W");
            entry.name.appendNumber(n);
            entry.name.append(kPidParameters[k].suffix);
            entry.description.append(kPidChannelText);
            entry.description.appendNumber(n);
            entry.description.append(kPidSeparator);
            entry.description.append(kPidParameters[k].parameter);
            entry.area = ModuleWords;
            entry.offset8 = kPidOffset8 + rise;
            // Channels 5 to 8 get offset4 0, as the FirstFour groups do.
            entry.offset4 = n <= kChannelsOfFourChannelUnit ? kPidOffset4 + rise : 0;
            entry.device = "D";
        }
    }
    return entries;
}

constexpr std::array<StoredEntry, kEntryCount> kStored = buildEntries();
constexpr auto kEntries = detail::viewEntries(kStored);
constexpr auto kNameKeys = detail::nameKeysOf(kEntries);

// 265 built entries (169 from kGroups and 96 PID); the view holds one more.
static_assert(kEntries.size() == 265 + 1);
// Checked during compilation, so a name repeated in kGroups or matching a PID name fails the
// build.
static_assert(detail::namesAreUnique(kEntries));
static_assert(detail::endsWithItsMarker(kEntries));

// Every offset stays inside the block that each kind of temperature controller reserves in its area.
consteval bool offsetsFitTheBlocks() {
    // From ModuleKindTable: 130 words for the 8-channel kind and 70 for the 4-channel one, with
    // 160 bits for both.
    const AreaBases block8 = moduleKindRow(ModuleKind::TempController8).block;
    const AreaBases block4 = moduleKindRow(ModuleKind::TempController4).block;
    for (const CatalogueEntry& entry : kEntries) {
        const auto fits = [&](std::int32_t offset, const AreaBases& block) {
            // Each area is held to its own block size; packed-bit offsets count registers, so the
            // bit block is divided by kBitsPerRegister first. Any other area counts as not
            // fitting.
            switch (entry.area) {
                case ModuleBits: return offset < block.bit;
                case PackedBits: return offset < block.bit / kBitsPerRegister;
                case ModuleWords: return offset < block.word;
                default: return false;
            }
        };
        // The offset4 of 0 given to channels 5 to 8 passes any nonzero block, so in effect only
        // the registers a 4-channel unit has are bounded there.
        if (!fits(entry.offset8, block8) || !fits(entry.offset4, block4)) return false;
    }
    return true;
}
static_assert(offsetsFitTheBlocks());

}  // namespace

// extern gives this namespace-scope const object external linkage, which const alone would not, so
// other files can refer to TempControllerCatalogue.
extern const Catalogue TempControllerCatalogue{kEntries, kNameKeys};

}  // namespace addrtools
