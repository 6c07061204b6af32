// The main window's controls as a dialog template holds them: id, kind, initial text, and place and
// size in dialog units. The window is built from this table alone, so exactly one place says where a
// control is and what it says when the window opens.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addrtools/messages.h"

namespace dialogs {

enum class ControlKind : std::uint8_t {
    Label,  // static text
    Edit,   // single-line edit with a border, scrolling sideways
    Button,
    DropList,      // drop-down list; its height is the height when dropped down
    PortList,      // the serial port list: a drop-down list that also takes a typed device path
    LogBox,        // multi-line text for reading: border, vertical scroll bar, scrolls sideways; Tab leaves it
    ProgressBar,   // range 0..100
    GroupBox,      // a frame with its caption on the top edge
    CheckBox,      // auto check box, initially checked
    ReadOnlyEdit,  // an edit that shows a result: selectable, not editable
};

struct ControlRow {
    int id;  // kPlainText for the labels nothing refers to
    ControlKind kind;
    std::string_view text;
    int x, y, w, h;
};

inline constexpr int kPlainText = -1;

// The client area, in dialog units.
inline constexpr int kDialogWidth = 324;
inline constexpr int kDialogHeight = 351;
// A font as the template names it and the Chinese families that stand in for it where it is not
// installed, best first.
struct FontWish {
    std::array<std::string_view, 4> families;
    bool fixedPitch;  // its Latin letters share one width
};
// The template's font, and what the package brings in its place (one of the two).
inline constexpr FontWish kDialogFont{{"宋体", "SimSun", "WenQuanYi Micro Hei", "Noto Sans CJK SC"}, false};
// The log box's font shares it, except that its Latin letters share one width so that the listing's
// columns line up.
inline constexpr FontWish kLogFont{{"新宋体", "NSimSun", "WenQuanYi Micro Hei Mono", "Noto Sans Mono CJK SC"}, true};
inline constexpr int kFontPoints = 9;
// A drop-down list's height while closed, and the height of one entry when dropped down.
inline constexpr int kClosedListHeight = 13;
inline constexpr int kListEntryHeight = 8;

// The ids the window, its tests and the next developer refer to.
namespace ctl {
inline constexpr int kPathEdit = 1000;
inline constexpr int kOpenButton = 1001;
inline constexpr int kPortList = 1002;
inline constexpr int kPort1Mode = 1003;
inline constexpr int kPort1Baud = 1004;
inline constexpr int kPort1Protocol = 1005;
inline constexpr int kPort1Station = 1006;
inline constexpr int kFileInfo = 1007;
inline constexpr int kWriteButton = 1008;
inline constexpr int kRunButton = 1009;
inline constexpr int kStopButton = 1010;
inline constexpr int kInfoLine = 1011;
inline constexpr int kProgressBar = 1012;
inline constexpr int kLogBox = 1013;
inline constexpr int kModelList = 1014;
// The protocol address converter: Mitsubishi address in, Modbus address and explanation out, and back.
inline constexpr int kMitsubishiInput = 1015;
inline constexpr int kMitsubishiFromModbus = 1016;
inline constexpr int kModbusInput = 1017;
inline constexpr int kMitsubishiExplanation = 1018;
inline constexpr int kModbusExplanation = 1019;
inline constexpr int kModbusFromMitsubishi = 1020;
inline constexpr int kConverterTitle = 1021;
inline constexpr int kHighSpeedInput = 1022;
inline constexpr int kHighSpeedOutput1 = 1023;
inline constexpr int kExt1Mode = 1024;
inline constexpr int kExt1Baud = 1025;
inline constexpr int kExt1Protocol = 1026;
inline constexpr int kExt1Station = 1027;
inline constexpr int kExpansionButton = 1028;
inline constexpr int kHighSpeedOutput2 = 1029;
inline constexpr int kExt2Mode = 1032;
inline constexpr int kExt2Baud = 1033;
inline constexpr int kExt2Protocol = 1034;
inline constexpr int kExt2Station = 1035;
}  // namespace ctl

using K = ControlKind;

// clang-format off
inline constexpr std::array kControls = {
//             id                         kind           text                                                    x    y    w    h
    ControlRow{kPlainText,                K::Label,      "型号选择:",                                             7,   9,  40,   8},
    ControlRow{ctl::kModelList,           K::DropList,   "",                                                     47,   7, 268, 118},
    ControlRow{kPlainText,                K::Label,      "文件路径:",                                             7,  28,  40,   8},
    ControlRow{ctl::kPathEdit,            K::Edit,       "",                                                     47,  25, 214,  13},
    ControlRow{ctl::kOpenButton,          K::Button,     "打开",                                                 269,  24,  45,  15},
    ControlRow{kPlainText,                K::Label,      "烧写端口:",                                             7,  46,  40,   8},
    ControlRow{ctl::kPortList,            K::PortList,   "",                                                     47,  43,  42, 101},
    ControlRow{kPlainText,                K::Label,      "文件信息:",                                            96,  46,  42,   8},
    ControlRow{ctl::kFileInfo,            K::Label,      "未打开文件!",                                          138,  46, 179,   8},
    ControlRow{kPlainText,                K::Label,      "<------------------ PLC参数配置 ------------------>",  58,  62, 210,   8},
    ControlRow{kPlainText,                K::Label,      "串口1模式:",                                            7,  77,  40,   8},
    ControlRow{ctl::kPort1Mode,           K::DropList,   "",                                                     47,  74,  41, 101},
    ControlRow{kPlainText,                K::Label,      "波特率:",                                              92,  77,  30,   8},
    ControlRow{ctl::kPort1Baud,           K::DropList,   "",                                                    122,  74,  43, 101},
    ControlRow{kPlainText,                K::Label,      "通讯协议:",                                           170,  77,  37,   8},
    ControlRow{ctl::kPort1Protocol,       K::DropList,   "",                                                    207,  74,  48, 101},
    ControlRow{kPlainText,                K::Label,      "台号:",                                               259,  77,  23,   8},
    ControlRow{ctl::kPort1Station,        K::DropList,   "",                                                    282,  74,  32, 101},
    ControlRow{kPlainText,                K::Label,      "扩展1模式:",                                            7,  96,  40,   8},
    ControlRow{ctl::kExt1Mode,            K::DropList,   "",                                                     47,  92,  41, 101},
    ControlRow{ctl::kExt1Baud,            K::DropList,   "",                                                    122,  92,  43, 101},
    ControlRow{ctl::kExt1Protocol,        K::DropList,   "",                                                    207,  92,  48, 101},
    ControlRow{ctl::kExt1Station,         K::DropList,   "",                                                    282,  92,  32, 101},
    ControlRow{kPlainText,                K::Label,      "扩展2模式:",                                            7, 114,  40,   8},
    ControlRow{ctl::kExt2Mode,            K::DropList,   "",                                                     47, 111,  41, 101},
    ControlRow{ctl::kExt2Baud,            K::DropList,   "",                                                    122, 111,  43, 101},
    ControlRow{ctl::kExt2Protocol,        K::DropList,   "",                                                    207, 111,  48, 101},
    ControlRow{ctl::kExt2Station,         K::DropList,   "",                                                    282, 111,  32, 101},
    ControlRow{ctl::kWriteButton,         K::Button,     "写入程序",                                              31, 131,  70,  22},
    ControlRow{ctl::kRunButton,           K::Button,     "运行PLC",                                             126, 131,  70,  22},
    ControlRow{ctl::kStopButton,          K::Button,     "停止操作",                                             221, 131,  70,  22},
    ControlRow{ctl::kLogBox,              K::LogBox,     "",                                                      7, 159, 156, 175},
    ControlRow{kPlainText,                K::Label,      "高速输入:",                                           172, 163,  42,   8},
    ControlRow{ctl::kHighSpeedInput,      K::DropList,   "",                                                    214, 159, 103, 101},
    ControlRow{kPlainText,                K::Label,      "高速输出1:",                                          172, 182,  42,   8},
    ControlRow{ctl::kHighSpeedOutput1,    K::DropList,   "",                                                    214, 179, 103, 101},
    ControlRow{kPlainText,                K::Label,      "高速输出2:",                                          172, 201,  42,   8},
    ControlRow{ctl::kHighSpeedOutput2,    K::DropList,   "",                                                    214, 199, 103, 101},
    ControlRow{ctl::kConverterTitle,      K::Label,      addrtools::kConverterTitleInitial,                     175, 221, 142,   8},
    ControlRow{kPlainText,                K::Label,      addrtools::kCaptionMitsubishiIn,                       175, 234, 142,   8},
    ControlRow{ctl::kMitsubishiInput,     K::Edit,       "",                                                    175, 245,  64,  13},
    ControlRow{ctl::kModbusFromMitsubishi, K::Edit,      "",                                                    247, 245,  64,  13},
    ControlRow{ctl::kMitsubishiExplanation, K::Label,    "",                                                    175, 261, 142,   8},
    ControlRow{kPlainText,                K::Label,      addrtools::kCaptionModbusIn,                           175, 273, 142,   8},
    ControlRow{ctl::kModbusInput,         K::Edit,       "",                                                    175, 284,  64,  13},
    ControlRow{ctl::kMitsubishiFromModbus, K::Edit,      "",                                                    247, 284,  64,  13},
    ControlRow{ctl::kModbusExplanation,   K::Label,      "",                                                    175, 300, 142,   8},
    ControlRow{ctl::kExpansionButton,     K::Button,     "扩展模块地址查询",                                      203, 316,  86,  18},
    ControlRow{kPlainText,                K::Label,      "信息提示:",                                             8, 339,  42,   8},
    ControlRow{ctl::kInfoLine,            K::Label,      "",                                                     50, 339, 113,   8},
    ControlRow{ctl::kProgressBar,         K::ProgressBar, "",                                                   167, 338, 152,  10},
};
// clang-format on

constexpr bool isList(ControlKind kind) { return kind == K::DropList || kind == K::PortList; }

// The height a control takes on the window: a list's row holds its dropped-down height.
constexpr int shownHeight(const ControlRow& row) { return isList(row.kind) ? kClosedListHeight : row.h; }

// The controls Tab stops at; labels, frames and the progress bar it passes by.
constexpr bool takesFocus(ControlKind kind) {
    return kind != K::Label && kind != K::GroupBox && kind != K::ProgressBar;
}

// Checks every control table meets; each table states them once in static_asserts beside itself.
namespace detail {
// Tab follows the table, so the table lists what takes focus in reading order: top to bottom, and left
// to right along a row. Tops a few units apart (a button beside an edit) stand in one row.
template <std::size_t N>
consteval bool focusFollowsReadingOrder(const std::array<ControlRow, N>& rows) {
    constexpr int kSameRow = 2;
    // Positions rather than a pointer to the previous row: a sanitizer's build cannot compare pointers
    // at compile time.
    bool first = true;
    int previousX = 0;
    int previousY = 0;
    for (const ControlRow& row : rows) {
        if (!takesFocus(row.kind)) continue;
        if (!first) {
            const bool sameRow = row.y - previousY <= kSameRow && previousY - row.y <= kSameRow;
            if (sameRow ? row.x <= previousX : row.y < previousY) return false;
        }
        first = false;
        previousX = row.x;
        previousY = row.y;
    }
    return true;
}
template <std::size_t N>
consteval bool idsAreUnique(const std::array<ControlRow, N>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].id != kPlainText && rows[i].id == rows[j].id) return false;
    return true;
}
// Plain controls are named after their place, so no two may share one.
template <std::size_t N>
consteval bool plainPlacesAreUnique(const std::array<ControlRow, N>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].id == kPlainText && rows[j].id == kPlainText && rows[i].x == rows[j].x &&
                rows[i].y == rows[j].y)
                return false;
    return true;
}
template <std::size_t N>
consteval bool everyControlFits(const std::array<ControlRow, N>& rows, int width, int height) {
    for (const ControlRow& row : rows)
        if (row.x < 0 || row.y < 0 || row.w <= 0 || row.h <= 0 || row.x + row.w > width ||
            row.y + shownHeight(row) > height)
            return false;
    return true;
}
// Only what nothing refers to goes without an id: captions and frames.
template <std::size_t N>
consteval bool onlyCaptionsGoWithoutId(const std::array<ControlRow, N>& rows) {
    for (const ControlRow& row : rows)
        if (row.id == kPlainText && row.kind != K::Label && row.kind != K::GroupBox) return false;
    return true;
}
}  // namespace detail

static_assert(detail::idsAreUnique(kControls), "one row per control id");
static_assert(detail::plainPlacesAreUnique(kControls));
static_assert(detail::everyControlFits(kControls, kDialogWidth, kDialogHeight));
static_assert(detail::onlyCaptionsGoWithoutId(kControls));
static_assert(detail::focusFollowsReadingOrder(kControls), "Tab goes top to bottom, left to right");

}  // namespace dialogs
