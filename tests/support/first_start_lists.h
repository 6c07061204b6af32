// What every drop-down list of the main window shows at a first start: its entries, the chosen one and
// whether it may be changed. Both windows (Qt on Linux, Win32 on Windows) are checked against it.
#pragma once

#include <string>
#include <vector>

#include "dialogs/control_table.h"

namespace wpgtest {

struct FirstStartList {
    int id;
    std::vector<std::string> entries;
    int position;
    bool enabled;
};

inline std::vector<FirstStartList> firstStartLists() {
    namespace ctl = dialogs::ctl;
    std::vector<std::string> stations;
    for (int station = 0; station < 256; ++station) stations.push_back(std::to_string(station));
    const std::vector<std::string> modes{"从模式", "主模式"};
    const std::vector<std::string> bauds{"<9600>", "115200", "57600", "38400", "28800", "19200", "14400",
                                         "12800",  "11520",  "9600",  "4800",  "2400",  "1200"};
    const std::vector<std::string> slaveProtocols{"MODBUS", "三菱"};
    const std::vector<std::string> outputs{"不使用", "单脉冲  高速输出", "脉冲 + 方向 输出", "立包机专用输出"};
    return {
        {ctl::kModelList, {"MZ5系列通用PLC", "VQT一体机/ZDK通用PLC系列"}, 1, false},
        {ctl::kPort1Mode, modes, 0, true},
        {ctl::kPort1Baud, bauds, 9, true},
        {ctl::kPort1Protocol, slaveProtocols, 1, true},
        {ctl::kPort1Station, stations, 10, false},
        {ctl::kExt1Mode, modes, 0, true},
        {ctl::kExt1Baud, bauds, 9, true},
        {ctl::kExt1Protocol, slaveProtocols, 1, true},
        {ctl::kExt1Station, stations, 10, false},
        {ctl::kExt2Mode, modes, 0, true},
        {ctl::kExt2Baud, bauds, 9, true},
        {ctl::kExt2Protocol, slaveProtocols, 1, true},
        {ctl::kExt2Station, stations, 10, false},
        {ctl::kHighSpeedInput,
         {"无高速输入", "X0单路输入(C255)", "X0/X1双路输入(C255/C254)", "正交编码输入(*2/C255)",
          "正交编码输入(*4/C255)"},
         0,
         true},
        {ctl::kHighSpeedOutput1, outputs, 0, true},
        {ctl::kHighSpeedOutput2, {outputs.begin(), outputs.begin() + 3}, 0, true},
    };
}

}  // namespace wpgtest
