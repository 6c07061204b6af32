// The option lists of the PLC set-up, in the order the main window fills them. A selection travels to the
// PLC and to the settings file as its position in its list, so the order here is part of the format.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "plc/models.h"

namespace plc {

// The model list shows the model table's rows (models.h); the table is the one place a model is named.
inline constexpr auto kModelList = [] {
    std::array<std::string_view, kPlcModels.size()> list{};
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = kPlcModels[i].listText;
    return list;
}();

// Port 1 and both extension ports.
inline constexpr std::array<std::string_view, 2> kModeList = {
    "从模式",  // slave
    "主模式",  // master
};

// The protocol list holds one of these two, by the port's mode; one position names different protocols.
inline constexpr std::array<std::string_view, 2> kProtocolSlaveList = {
    "MODBUS",
    "三菱",
};
inline constexpr std::array<std::string_view, 3> kProtocolMasterList = {
    "端口扩展",
    "RS指令:8/1",
    "RS指令:7/1",
};

// "<9600>" at position 0 and "9600" at position 9 are distinct positions.
// clang-format off
inline constexpr std::array<std::string_view, 13> kBaudList = {
    "<9600>", "115200", "57600", "38400", "28800", "19200", "14400",
    "12800",  "11520",  "9600",  "4800",  "2400",  "1200",
};
// clang-format on

// The station list: position n is station n, written in decimal.
inline constexpr int kStationCount = 256;

namespace detail {
struct StationTexts {
    std::array<std::array<char, 3>, kStationCount> digits{};
    std::array<std::size_t, kStationCount> lengths{};
};
consteval StationTexts makeStationTexts() {
    StationTexts texts;
    for (int n = 0; n < kStationCount; ++n) {
        char reversed[3]{};
        std::size_t length = 0;
        int rest = n;
        do {
            reversed[length++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0);
        for (std::size_t i = 0; i < length; ++i) texts.digits[n][i] = reversed[length - 1 - i];
        texts.lengths[n] = length;
    }
    return texts;
}
inline constexpr StationTexts kStationTexts = makeStationTexts();
}  // namespace detail

// The text at `position` of the station list; empty outside 0..255.
constexpr std::string_view stationText(int position) {
    if (position < 0 || position >= kStationCount) return {};
    return {detail::kStationTexts.digits[position].data(), detail::kStationTexts.lengths[position]};
}

// clang-format off
inline constexpr std::array<std::string_view, 5> kHighSpeedInputList = {
    "无高速输入",
    "X0单路输入(C255)",
    "X0/X1双路输入(C255/C254)",
    "正交编码输入(*2/C255)",
    "正交编码输入(*4/C255)",
};

// High-speed output 2 offers the first three entries of output 1's list.
inline constexpr std::array<std::string_view, 4> kHighSpeedOutput1List = {
    "不使用",
    "单脉冲  高速输出",
    "脉冲 + 方向 输出",
    "立包机专用输出",
};
// clang-format on
inline constexpr std::span<const std::string_view> kHighSpeedOutput2List = std::span(kHighSpeedOutput1List).first(3);

// The protocol list that a port shows for a mode position: the slave list for position 0, the master
// list for any other.
constexpr std::span<const std::string_view> protocolList(int modePosition) {
    if (modePosition == 0) return kProtocolSlaveList;
    return kProtocolMasterList;
}

}  // namespace plc
