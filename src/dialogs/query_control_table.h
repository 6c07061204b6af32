// The expansion module address query window's controls, as its dialog template holds them: the PLC
// model row on top, then 16 slot groups of one shape, four to a row. The groups are written once as
// a slot's rows and placed by slot; their ids come from the table of slot controls below.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "addrtools/expansion_query.h"
#include "addrtools/messages.h"
#include "dialogs/control_table.h"

namespace dialogs::query {

// The client area, in dialog units, and the template's font.
inline constexpr int kDialogWidth = 371;
inline constexpr int kDialogHeight = 305;
inline constexpr int kFontPoints = 8;
// Windows' dialog face: the system maps the name to its own face for dialogs, which on a Chinese
// system writes Chinese; elsewhere the main window's Chinese families stand in. (The Qt window uses the
// main window's families: no Linux system has this name.)
inline constexpr FontWish kFont{{"MS Shell Dlg", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"}, false};
// The size in pixels the main window gives the query window when it opens it, frame included.
inline constexpr int kOpenedWidth = 564;
inline constexpr int kOpenedHeight = 527;

inline constexpr int kSlotGroupWidth = 87;
inline constexpr int kSlotGroupHeight = 70;
inline constexpr int kSlotsPerRow = 4;
// Where slot #1's group stands, and how far the next group in a row and the next row stand.
inline constexpr int kFirstGroupX = 7;
inline constexpr int kFirstGroupY = 20;
inline constexpr int kGroupStepX = 90;
inline constexpr int kGroupStepY = kSlotGroupHeight;

// The controls bound to the query: the model row, and one group of five per slot.
inline constexpr int kPlcModelListId = 1014;
inline constexpr int kExpansionStartId = 1088;

struct SlotControlIds {
    int stationList;
    int moduleAddress;
    int plcAddress;
    int description;
    int channelBox;
};

// clang-format off
inline constexpr std::array<SlotControlIds, addrtools::kSlotCount> kSlotControlIds = {{
//   station list  module address  PLC address  description  channel box      slot
    {1015,         1030,           1031,        1032,        1079},        //  #1
    {1016,         1033,           1035,        1034,        1080},        //  #2
    {1017,         1036,           1038,        1037,        1081},        //  #3
    {1018,         1039,           1041,        1040,        1082},        //  #4
    {1019,         1042,           1044,        1043,        1083},        //  #5
    {1020,         1045,           1047,        1046,        1084},        //  #6
    {1021,         1048,           1050,        1049,        1085},        //  #7
    {1022,         1051,           1053,        1052,        1086},        //  #8
    {1023,         1054,           1056,        1055,        1087},        //  #9
    {1024,         1057,           1059,        1058,        1089},        // #10
    {1025,         1060,           1062,        1061,        1090},        // #11
    {1026,         1063,           1065,        1064,        1091},        // #12
    {1027,         1066,           1068,        1067,        1092},        // #13
    {1028,         1069,           1071,        1070,        1093},        // #14
    {1029,         1072,           1074,        1073,        1094},        // #15
    {1075,         1076,           1078,        1077,        1095},        // #16
}};
// clang-format on

// What the description shows until the window replaces it as it opens.
inline constexpr std::string_view kDescriptionInitial = "功能说明: 未输入 ";

// The group frames' captions "#1" to "#16", formed at compile time from the one pattern.
namespace detail {
struct GroupCaption {
    std::array<char, 8> text{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {text.data(), size}; }
};
consteval GroupCaption groupCaption(int number) {
    GroupCaption caption;
    const std::string_view pattern = addrtools::kCaptionSlotGroup;
    const std::size_t at = pattern.find("%d");
    for (std::size_t i = 0; i < at; ++i) caption.text[caption.size++] = pattern[i];
    if (number >= 10) caption.text[caption.size++] = static_cast<char>('0' + number / 10);
    caption.text[caption.size++] = static_cast<char>('0' + number % 10);
    for (std::size_t i = at + 2; i < pattern.size(); ++i) caption.text[caption.size++] = pattern[i];
    return caption;
}
consteval std::array<GroupCaption, addrtools::kSlotCount> groupCaptions() {
    std::array<GroupCaption, addrtools::kSlotCount> captions{};
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot)
        captions[static_cast<std::size_t>(slot)] = groupCaption(slot + 1);
    return captions;
}
}  // namespace detail
inline constexpr std::array kGroupCaptions = detail::groupCaptions();
static_assert(kGroupCaptions[0].view() == "#1" && kGroupCaptions[15].view() == "#16");

// Which control of a slot a row is.
enum class SlotRole : unsigned char { Frame, Caption, StationList, ModuleAddress, PlcAddress, Description, ChannelBox };

struct SlotRow {
    SlotRole role;
    ControlKind kind;
    std::string_view text;  // the frame's caption is the slot's own
    int x, y, w, h;         // inside the group
};

using K = ControlKind;
using R = SlotRole;

// clang-format off
inline constexpr std::array kSlotRows = {
//         role              kind             text                              x   y   w    h
    SlotRow{R::Frame,         K::GroupBox,     "",                                0,  0, 87,  70},
    // The channel box stands in the frame's caption strip, so the description has a whole line.
    SlotRow{R::ChannelBox,    K::CheckBox,     addrtools::kChannelBox8,          55,  0, 30,  10},
    SlotRow{R::Caption,       K::Label,        addrtools::kCaptionStation,        4, 14, 32,   8},
    SlotRow{R::StationList,   K::DropList,     "",                               37, 12, 47, 125},
    SlotRow{R::Caption,       K::Label,        addrtools::kCaptionModuleAddress,  4, 29, 32,   8},
    SlotRow{R::ModuleAddress, K::Edit,         "",                               37, 27, 47,  12},
    SlotRow{R::Caption,       K::Label,        addrtools::kCaptionPlcAddress,     4, 44, 29,   8},
    SlotRow{R::PlcAddress,    K::ReadOnlyEdit, "",                               33, 42, 51,  12},
    SlotRow{R::Description,   K::Label,        kDescriptionInitial,               4, 57, 80,   8},
};

inline constexpr std::array kHeadRows = {
//             id                          kind         text                        x   y    w    h
    ControlRow{kPlainText,                 K::Label,    addrtools::kCaptionPlcModel,  7,  7,  32,   8},
    ControlRow{kPlcModelListId, K::DropList, "",                          39,  5,  70,  45},
    ControlRow{kExpansionStartId, K::Label,  "",                         115,  7, 249,   8},
};
// clang-format on

constexpr int slotControlId(int slot, SlotRole role) {
    const SlotControlIds& ids = kSlotControlIds[static_cast<std::size_t>(slot)];
    switch (role) {
        case R::StationList: return ids.stationList;
        case R::ModuleAddress: return ids.moduleAddress;
        case R::PlcAddress: return ids.plcAddress;
        case R::Description: return ids.description;
        case R::ChannelBox: return ids.channelBox;
        case R::Frame:
        case R::Caption: return kPlainText;
    }
    return kPlainText;
}

namespace detail {
consteval auto queryControls() {
    std::array<ControlRow, kHeadRows.size() + addrtools::kSlotCount * kSlotRows.size()> rows{};
    std::size_t next = 0;
    for (const ControlRow& row : kHeadRows) rows[next++] = row;
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot) {
        const int left = kFirstGroupX + (slot % kSlotsPerRow) * kGroupStepX;
        const int top = kFirstGroupY + (slot / kSlotsPerRow) * kGroupStepY;
        for (const SlotRow& row : kSlotRows) {
            const std::string_view text =
                row.role == R::Frame ? kGroupCaptions[static_cast<std::size_t>(slot)].view() : row.text;
            rows[next++] =
                ControlRow{slotControlId(slot, row.role), row.kind, text, left + row.x, top + row.y, row.w, row.h};
        }
    }
    return rows;
}
}  // namespace detail

// Every control of the window, the way the main window's table lists its own.
inline constexpr auto kControls = detail::queryControls();

static_assert(kSlotRows[0].w == kSlotGroupWidth && kSlotRows[0].h == kSlotGroupHeight, "the frame is the group");
static_assert(dialogs::detail::idsAreUnique(kControls), "one row per control id");
static_assert(dialogs::detail::plainPlacesAreUnique(kControls));
static_assert(dialogs::detail::everyControlFits(kControls, kDialogWidth, kDialogHeight));
static_assert(dialogs::detail::onlyCaptionsGoWithoutId(kControls));

}  // namespace dialogs::query
