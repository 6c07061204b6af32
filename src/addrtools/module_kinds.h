// What the expansion query window knows about the bus: the PLC models with their expansion start
// numbers, the station list, the module kinds with the block each module takes, and the area bases.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "addrtools/address_map.h"
#include "addrtools/catalogue.h"
#include "addrtools/messages.h"

namespace addrtools {

// ---- PLC models (the window's model list, in list order) ----

struct QueryPlcModel {
    std::string_view name;
    std::uint16_t firstInput;   // X number of the first expansion input
    std::uint16_t firstOutput;  // Y number of the first expansion output
};

// clang-format off
inline constexpr std::array<QueryPlcModel, 3> kQueryPlcModels = {{
//   entry          first input  first output
    {kModelVqt300A, 30,          20},
    {kModelZdk300B, 20,          20},
    {kModelZdk301C, 10,          10},
}};
// clang-format on

// ---- Station list: position 0 "未使用", then the stations in ascending order ----

struct StationGroup {
    int firstPosition;
    int firstStation;
    int count;
};

// clang-format off
inline constexpr std::array<StationGroup, 4> kStationGroups = {{
//   positions  stations
    { 1,        20, 16},   // 20-35
    {17,        50,  8},   // 50-57
    {25,        60,  8},   // 60-67
    {33,        70,  8},   // 70-77
}};
// clang-format on
inline constexpr int kStationUnusedPosition = 0;
inline constexpr int kStationListSize = 41;
static_assert(kStationGroups.back().firstPosition + kStationGroups.back().count == kStationListSize);

// The station number at a list position; 0 for "未使用" and for a position the list does not have.
constexpr int stationNumber(int position) {
    for (const StationGroup& group : kStationGroups)
        if (position >= group.firstPosition && position < group.firstPosition + group.count)
            return group.firstStation + position - group.firstPosition;
    return 0;
}

// The list position of a station number; kStationUnusedPosition for a number the list does not have.
constexpr int stationPosition(int station) {
    for (const StationGroup& group : kStationGroups)
        if (station >= group.firstStation && station < group.firstStation + group.count)
            return group.firstPosition + station - group.firstStation;
    return kStationUnusedPosition;
}

// The entry at a list position ("未使用", "20号站", ...); empty outside the list.
std::string_view stationText(int position);

// ---- Area bases: where the current module's block starts in each area ----

// Unsigned 16-bit like the addresses they hand out. A module kind's block uses the same record as the
// amounts it adds to every base.
struct AreaBases {
    std::uint16_t input;   // area 4, X numbers
    std::uint16_t output;  // area 5, Y numbers
    std::uint16_t ai;      // area 2
    std::uint16_t aq;      // area 3
    std::uint16_t word;    // area 1
    std::uint16_t bit;     // areas 0 and 6

    bool operator==(const AreaBases&) const = default;
};

// Adds a block. The X and Y numbers look octal but grow as plain decimal numbers, as the PLC counts them.
constexpr AreaBases& operator+=(AreaBases& bases, const AreaBases& block) {
    bases.input = static_cast<std::uint16_t>(bases.input + block.input);
    bases.output = static_cast<std::uint16_t>(bases.output + block.output);
    bases.ai = static_cast<std::uint16_t>(bases.ai + block.ai);
    bases.aq = static_cast<std::uint16_t>(bases.aq + block.aq);
    bases.word = static_cast<std::uint16_t>(bases.word + block.word);
    bases.bit = static_cast<std::uint16_t>(bases.bit + block.bit);
    return bases;
}

// Before slot #1; the AI and AQ areas start at the special registers D8068 and D8084 in D-4096 numbering.
inline constexpr std::uint16_t kFirstAi = 3908;
inline constexpr std::uint16_t kFirstAq = 3924;
inline constexpr std::uint16_t kFirstWord = 2000;
inline constexpr std::uint16_t kFirstBit = 2000;
// An AD module shows its analogue registers also by their special-register number (3908 + 4160 = 8068).
inline constexpr std::int32_t kSpecialRegisterDistance = 4160;

constexpr AreaBases startBases(const QueryPlcModel& model) {
    return {model.firstInput, model.firstOutput, kFirstAi, kFirstAq, kFirstWord, kFirstBit};
}

// ---- Module kinds ----

enum class ModuleKind {
    None,
    TempController8,  // stations 20-35, channel box checked
    TempController4,  // stations 20-35, channel box unchecked
    AdModule,         // stations 50-57
    IoModule60,       // stations 60-67
    IoModule70,       // stations 70-77
};

enum class CatalogueId { None, TempController, AdIo };
enum class OffsetColumn { Offset8, Offset4 };
enum class ChannelBox { Any, Checked, Unchecked };

struct ModuleKindRow {
    ModuleKind kind;
    int firstStationPosition;
    int lastStationPosition;
    ChannelBox channelBox;
    CatalogueId catalogue;
    OffsetColumn offset;
    std::string_view prefix;
    AreaBases block;  // what a module of this kind adds to every base
};

// clang-format off
inline constexpr std::array<ModuleKindRow, 6> ModuleKindTable = {{
//   kind                         positions  channel box           catalogue                   offset                 prefix        in  out AI AQ words bits
    {ModuleKind::TempController8,  1, 16,    ChannelBox::Checked,   CatalogueId::TempController, OffsetColumn::Offset8, kPrefixTemp8, { 0,  0, 0, 0, 130, 160}},
    {ModuleKind::TempController4,  1, 16,    ChannelBox::Unchecked, CatalogueId::TempController, OffsetColumn::Offset4, kPrefixTemp4, { 0,  0, 0, 0,  70, 160}},
    {ModuleKind::AdModule,        17, 24,    ChannelBox::Any,       CatalogueId::AdIo,           OffsetColumn::Offset8, kPrefixAd,    {10, 10, 2, 2,   0,  16}},
    {ModuleKind::IoModule60,      25, 32,    ChannelBox::Any,       CatalogueId::AdIo,           OffsetColumn::Offset8, kPrefixIo,    {20, 20, 0, 0,   0,   0}},
    {ModuleKind::IoModule70,      33, 40,    ChannelBox::Any,       CatalogueId::AdIo,           OffsetColumn::Offset8, kPrefixIo,    {10, 10, 0, 0,   0,   0}},
    {ModuleKind::None,             0,  0,    ChannelBox::Any,       CatalogueId::None,           OffsetColumn::Offset8, "",           { 0,  0, 0, 0,   0,   0}},
}};
// clang-format on

// The kind a slot's station position and channel box give.
constexpr ModuleKind moduleKindOf(int stationPosition, bool eightChannels) {
    for (const ModuleKindRow& row : ModuleKindTable) {
        if (stationPosition < row.firstStationPosition || stationPosition > row.lastStationPosition) continue;
        if (row.channelBox == ChannelBox::Checked && !eightChannels) continue;
        if (row.channelBox == ChannelBox::Unchecked && eightChannels) continue;
        return row.kind;
    }
    return ModuleKind::None;
}

constexpr const ModuleKindRow& moduleKindRow(ModuleKind kind) {
    for (const ModuleKindRow& row : ModuleKindTable)
        if (row.kind == kind) return row;
    return ModuleKindTable.back();
}

// The channel box is shown only for temperature controllers: the stations whose kind depends on it.
constexpr bool hasChannelBox(int stationPosition) {
    return moduleKindOf(stationPosition, true) != moduleKindOf(stationPosition, false);
}

// Null for a kind without a catalogue.
constexpr const Catalogue* catalogueOf(CatalogueId id) {
    switch (id) {
        case CatalogueId::TempController: return &TempControllerCatalogue;
        case CatalogueId::AdIo: return &AdIoCatalogue;
        case CatalogueId::None: break;
    }
    return nullptr;
}

consteval bool everyPositionHasOneKindPerBox() {
    for (int position = 0; position < kStationListSize; ++position)
        for (const bool box : {true, false}) {
            int matches = 0;
            for (const ModuleKindRow& row : ModuleKindTable)
                if (position >= row.firstStationPosition && position <= row.lastStationPosition &&
                    (row.channelBox == ChannelBox::Any || (row.channelBox == ChannelBox::Checked) == box))
                    ++matches;
            if (matches != 1) return false;
        }
    return true;
}
static_assert(everyPositionHasOneKindPerBox());
static_assert(moduleKindOf(kStationUnusedPosition, true) == ModuleKind::None);

}  // namespace addrtools
