// The expansion module address query window's controls, as its dialog template holds them: the PLC
// model row on top, then 16 slot groups of one shape, four to a row. The groups are written once as
// a slot's rows and placed by slot; their ids come from the query's own table of slot controls.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "addrtools/expansion_query.h"
#include "addrtools/messages.h"
#include "app/control_table.h"

namespace app::query {

// The client area, in dialog units, and the template's font size (the family is the main window's).
inline constexpr int kDialogWidth = 371;
inline constexpr int kDialogHeight = 305;
inline constexpr int kFontPoints = 8;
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
    ControlRow{addrtools::kPlcModelListId, K::DropList, "",                          39,  5,  70,  45},
    ControlRow{addrtools::kExpansionStartId, K::Label,  "",                         115,  7, 249,   8},
};
// clang-format on

constexpr int slotControlId(int slot, SlotRole role) {
    const addrtools::SlotControlIds& ids = addrtools::kSlotControlIds[static_cast<std::size_t>(slot)];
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
static_assert(app::detail::idsAreUnique(kControls), "one row per control id");
static_assert(app::detail::plainPlacesAreUnique(kControls));
static_assert(app::detail::everyControlFits(kControls, kDialogWidth, kDialogHeight));
static_assert(app::detail::onlyCaptionsGoWithoutId(kControls));

}  // namespace app::query
