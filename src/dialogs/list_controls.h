// Which of the settings' lists each drop-down list shows: the window's part of the list catalogue
// (settings/list_catalogue.h), the control that shows each list, placed by the control table. The port
// list is not here: its entries are the system's serial ports, not an option list.
#pragma once

#include <array>

#include "dialogs/control_table.h"
#include "plc/parameter_block.h"
#include "settings/list_catalogue.h"

namespace dialogs {

struct ListControl {
    int id;
    settings::ListRef list;
};

using settings::ListId;

// clang-format off
inline constexpr std::array kListControls = {
    ListControl{ctl::kModelList,         {ListId::Model}},
    ListControl{ctl::kPort1Mode,         {ListId::Mode, plc::kPort1}},
    ListControl{ctl::kPort1Baud,         {ListId::Baud, plc::kPort1}},
    ListControl{ctl::kPort1Protocol,     {ListId::Protocol, plc::kPort1}},
    ListControl{ctl::kPort1Station,      {ListId::Station, plc::kPort1}},
    ListControl{ctl::kExt1Mode,          {ListId::Mode, plc::kExt1}},
    ListControl{ctl::kExt1Baud,          {ListId::Baud, plc::kExt1}},
    ListControl{ctl::kExt1Protocol,      {ListId::Protocol, plc::kExt1}},
    ListControl{ctl::kExt1Station,       {ListId::Station, plc::kExt1}},
    ListControl{ctl::kExt2Mode,          {ListId::Mode, plc::kExt2}},
    ListControl{ctl::kExt2Baud,          {ListId::Baud, plc::kExt2}},
    ListControl{ctl::kExt2Protocol,      {ListId::Protocol, plc::kExt2}},
    ListControl{ctl::kExt2Station,       {ListId::Station, plc::kExt2}},
    ListControl{ctl::kHighSpeedInput,    {ListId::HighSpeedInput}},
    ListControl{ctl::kHighSpeedOutput1,  {ListId::HighSpeedOutput1}},
    ListControl{ctl::kHighSpeedOutput2,  {ListId::HighSpeedOutput2}},
};
// clang-format on

namespace detail {
consteval bool isDropList(int id) {
    for (const ControlRow& row : kControls)
        if (row.id == id) return row.kind == ControlKind::DropList;
    return false;
}
consteval bool everyDropListIsBound() {
    for (const ControlRow& row : kControls) {
        if (row.kind != ControlKind::DropList) continue;
        int bound = 0;
        for (const ListControl& control : kListControls) bound += control.id == row.id ? 1 : 0;
        if (bound != 1) return false;
    }
    for (const ListControl& control : kListControls)
        if (!isDropList(control.id)) return false;
    return true;
}
// Every list of the catalogue but the port list, each port's list once per port.
consteval bool everyListIsShown() {
    for (const settings::ListRow& row : settings::kLists) {
        if (row.id == ListId::ComPort) continue;
        for (int port = 0; port < (row.perPort() ? int{plc::kPortCount} : 1); ++port) {
            int shown = 0;
            for (const ListControl& control : kListControls)
                shown += control.list == settings::ListRef{row.id, port} ? 1 : 0;
            if (shown != 1) return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::everyDropListIsBound(), "each drop-down list shows exactly one of the catalogue's lists");
static_assert(detail::everyListIsShown(), "each list of the catalogue has its drop-down list");

}  // namespace dialogs
