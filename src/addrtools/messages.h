// Every fixed text the address tools show. A "%d" stands for a decimal number, filled in by
// common::formatText.
// The register descriptions are data of the catalogues and live in their rows.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace addrtools {

// ---- The protocol address converter on the main window ----

// The title names the word space's size: converterTitle() fills it in once a model is loaded.
inline constexpr std::string_view kConverterTitle = "<-- 通讯协议地址互换(D-%d模式 -->";

// Before the first model is loaded the title names the second model's 4096 words; the window's control
// table shows it too, so it is formed here at compile time from the one pattern.
namespace detail {
inline constexpr std::string_view kInitialWords = "4096";
struct InitialTitle {
    std::array<char, kConverterTitle.size() - 2 + kInitialWords.size()> text{};
    constexpr std::string_view view() const { return {text.data(), text.size()}; }
};
consteval InitialTitle initialTitle() {
    InitialTitle title;
    const std::size_t mark = kConverterTitle.find("%d");
    std::size_t next = 0;
    for (const std::string_view part :
         {kConverterTitle.substr(0, mark), kInitialWords, kConverterTitle.substr(mark + 2)})
        for (const char c : part) title.text[next++] = c;
    return title;
}
inline constexpr InitialTitle kInitialTitle = initialTitle();
}  // namespace detail
inline constexpr std::string_view kConverterTitleInitial = detail::kInitialTitle.view();
inline constexpr std::string_view kCaptionMitsubishiIn = "三菱输入     -->  MODBUS输出";
inline constexpr std::string_view kCaptionModbusIn = "MODBUS输入   -->  三菱输出";

inline constexpr std::string_view kTextOverflow = "数值溢出";
inline constexpr std::string_view kTextBadDevice = "数值错误";

inline constexpr std::string_view kWordAddress = "W%d";
inline constexpr std::string_view kBitAddress = "B%d";
inline constexpr std::string_view kExplainWord = "内部地址：'D%d'";
inline constexpr std::string_view kExplainBit = "内部地址：'D%d'的第'%d'位";
inline constexpr std::string_view kExplainTimerWord = "内部地址：'D%d'(寄存器:T/ 位:TB)";
inline constexpr std::string_view kExplainTimerBit = "'D%d'的第'%d'位(寄存器:T/ 位:TB)";
inline constexpr std::string_view kExplainCounterWord = "内部地址：'D%d'(寄存器:C/ 位:CB)";
inline constexpr std::string_view kExplainCounterBit = "'D%d'的第'%d'位(寄存器:C/ 位:CB)";

// Mitsubishi names of a Modbus word register: the device, then the register itself.
inline constexpr std::string_view kNameRegister = "D%d";
inline constexpr std::string_view kNameTimerRegister = "T%d/D%d";
inline constexpr std::string_view kNameCounterRegister = "C%d/D%d";
inline constexpr std::string_view kNameCounterHighRegister = "C%d高位/D%d";

// ---- The expansion module address query window ----

inline constexpr std::string_view kQueryWindowCaption = "Velmar扩展模块地址查询";
inline constexpr std::string_view kCaptionPlcModel = "PLC型号:";
inline constexpr std::string_view kCaptionStation = "模块站号:";
inline constexpr std::string_view kCaptionModuleAddress = "模块地址:";
inline constexpr std::string_view kCaptionPlcAddress = "PLC地址:";
inline constexpr std::string_view kCaptionSlotGroup = "#%d";  // 1 to 16

// The PLC model list, in list order.
inline constexpr std::string_view kModelVqt300A = "VQT300-A";
inline constexpr std::string_view kModelZdk300B = "ZDK300-B";
inline constexpr std::string_view kModelZdk301C = "ZDK301-C";
// The label beside the model list: the first expansion input, then the first expansion output.
inline constexpr std::string_view kExpansionStart = "扩展起始地址: [端口输入:X%d / 端口输出:Y%d]";

// Station list entries: position 0, then the station numbers.
inline constexpr std::string_view kStationUnused = "未使用";
inline constexpr std::string_view kStationSuffix = "号站";

inline constexpr std::string_view kChannelBox8 = "8路";
inline constexpr std::string_view kChannelBox4 = "4路";

// Description prefixes, one per module kind.
inline constexpr std::string_view kPrefixTemp8 = "温控(8):";
inline constexpr std::string_view kPrefixTemp4 = "温控(4):";
inline constexpr std::string_view kPrefixAd = "AD模块:";
inline constexpr std::string_view kPrefixIo = "IO模块:";

inline constexpr std::string_view kTextNoData = "暂无数据";    // module address empty
inline constexpr std::string_view kTextTypeMore = "请再输入";  // module address one byte long
inline constexpr std::string_view kTextInvalid = "无效数据";   // name not in the module's catalogue
// An AD module's analogue register: its special-register number, then its number in D-4096 numbering.
inline constexpr std::string_view kAnalogueAddress = "%d/D%d";

// Message boxes of the query window (OK button only).
inline constexpr std::string_view kMsgStationInUse = "当前站台已被使用!";
inline constexpr std::string_view kMsgConfigureFirst = "请先配置PLC类型,再配置挂接扩展模块的站号!";

}  // namespace addrtools
