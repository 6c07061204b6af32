// Which of the session's lists each drop-down list shows. The port list is not here: its entries are
// the system's serial ports, not an option list.
#pragma once

#include <array>

#include "app/control_table.h"
#include "session/session.h"

namespace app {

// Binds one control id from the control table to the session list it shows; in the table below,
// index 0 goes with the port 1 controls, and 1 and 2 with the Ext1 and Ext2 ones.
struct ListControl {
    int id;
    session::ListRef list;
};

using session::ListId;

// clang-format off
inline constexpr std::array kListControls = {
    ListControl{ctl::kModelList,         {ListId::Model}},
    ListControl{ctl::kPort1Mode,         {ListId::Mode, 0}},
    ListControl{ctl::kPort1Baud,         {ListId::Baud, 0}},
    ListControl{ctl::kPort1Protocol,     {ListId::Protocol, 0}},
    ListControl{ctl::kPort1Station,      {ListId::Station, 0}},
    ListControl{ctl::kExt1Mode,          {ListId::Mode, 1}},
    ListControl{ctl::kExt1Baud,          {ListId::Baud, 1}},
    ListControl{ctl::kExt1Protocol,      {ListId::Protocol, 1}},
    ListControl{ctl::kExt1Station,       {ListId::Station, 1}},
    ListControl{ctl::kExt2Mode,          {ListId::Mode, 2}},
    ListControl{ctl::kExt2Baud,          {ListId::Baud, 2}},
    ListControl{ctl::kExt2Protocol,      {ListId::Protocol, 2}},
    ListControl{ctl::kExt2Station,       {ListId::Station, 2}},
    ListControl{ctl::kHighSpeedInput,    {ListId::HighSpeedInput}},
    ListControl{ctl::kHighSpeedOutput1,  {ListId::HighSpeedOutput1}},
    ListControl{ctl::kHighSpeedOutput2,  {ListId::HighSpeedOutput2}},
};
// clang-format on

namespace detail {
// True only when the first row of kControls with this id is a drop-down list; an id missing from
// the table gives false.
consteval bool isDropList(int id) {
    for (const ControlRow& row : kControls)
        if (row.id == id) return row.kind == ControlKind::DropList;
    return false;
}
// Checks both directions. Each drop-down row of kControls must appear exactly once in
// kListControls, so zero or two bindings fail. Each entry of kListControls must name a drop-down
// list, so binding a label's id fails the second loop.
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
}  // namespace detail
// A table edit that leaves a list unbound, binds it twice or binds a control that is not a list
// stops the build rather than failing at run time.
static_assert(detail::everyDropListIsBound(), "each drop-down list shows exactly one of the session's lists");

}  // namespace app
