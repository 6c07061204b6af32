// The window's lists whose positions the settings keep, once: which selection each one sets, what it
// offers, when the user may change it, and what choosing in it does beyond storing the position. The
// settings file, the session and the window all read this one table; the window adds only its controls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "plc/option_lists.h"
#include "plc/parameter_block.h"
#include "settings/system_settings.h"

namespace settings {

// In the order of kLists.
enum class ListId : std::uint8_t {
    Model,
    ComPort,
    Mode,
    Protocol,
    Baud,
    Station,
    HighSpeedInput,
    HighSpeedOutput1,
    HighSpeedOutput2,
};

// A list of one port names the port (plc::PortNumber); the other lists ignore it.
struct ListRef {
    ListId list;
    int port = 0;

    bool operator==(const ListRef&) const = default;
};

using ListEntries = std::span<const std::string_view>;

// When the user may change a list.
enum class EnabledRule : std::uint8_t {
    Always,
    // The model is chosen through the settings file; only when it named none the list has, the user
    // chooses in the window, or no write could ever start.
    ModelUnchosen,
    // A station number means something only to a Modbus slave.
    ModbusSlave,
    // Only a model with high-speed outputs offers their lists (its row in plc/models.h says).
    ModelHasOutputs,
};

// Exactly one of the three fields names the selection the list sets.
struct ListRow {
    ListId id;
    // The entries as the window shows them; empty for the port list, whose entries are the system's
    // serial ports. The protocol list's follow the port's mode.
    ListEntries (*entries)(const SystemSettings& values, int port);
    // How many positions a settings file may hold: 0 for as many as the entries.
    int storedCount;
    int plc::PortPositions::*portField;  // a list of each port
    int plc::ListPositions::*listField;  // a list of the PLC
    int SystemSettings::*settingsField;  // the port list
    EnabledRule enabled;

    constexpr bool perPort() const { return portField != nullptr; }
};

namespace detail {

template <const auto& List>
ListEntries fixedEntries(const SystemSettings&, int) {
    return List;
}
ListEntries noEntries(const SystemSettings&, int);
ListEntries protocolEntries(const SystemSettings& values, int port);
ListEntries stationEntries(const SystemSettings&, int);

using P = plc::PortPositions;
using L = plc::ListPositions;

}  // namespace detail

// clang-format off
inline constexpr std::array<ListRow, 9> kLists = {{
//   list                      entries                                            stored         port field               list field                 settings field           enabled
    {ListId::Model,            detail::fixedEntries<plc::kModelList>,             0,             nullptr,                 &detail::L::model,            nullptr,                 EnabledRule::ModelUnchosen},
    {ListId::ComPort,          detail::noEntries,                                 kComPortCount, nullptr,                 nullptr,                      &SystemSettings::comId,  EnabledRule::Always},
    {ListId::Mode,             detail::fixedEntries<plc::kModeList>,              0,             &detail::P::mode,        nullptr,                      nullptr,                 EnabledRule::Always},
    {ListId::Protocol,         detail::protocolEntries,                           0,             &detail::P::protocol,    nullptr,                      nullptr,                 EnabledRule::Always},
    {ListId::Baud,             detail::fixedEntries<plc::kBaudList>,              0,             &detail::P::baud,        nullptr,                      nullptr,                 EnabledRule::Always},
    {ListId::Station,          detail::stationEntries,                            0,             &detail::P::station,     nullptr,                      nullptr,                 EnabledRule::ModbusSlave},
    {ListId::HighSpeedInput,   detail::fixedEntries<plc::kHighSpeedInputList>,    0,             nullptr,                 &detail::L::highSpeedInput,   nullptr,                 EnabledRule::Always},
    {ListId::HighSpeedOutput1, detail::fixedEntries<plc::kHighSpeedOutput1List>,  0,             nullptr,                 &detail::L::highSpeedOutput1, nullptr,                 EnabledRule::ModelHasOutputs},
    {ListId::HighSpeedOutput2, detail::fixedEntries<plc::kHighSpeedOutput2List>,  0,             nullptr,                 &detail::L::highSpeedOutput2, nullptr,                 EnabledRule::ModelHasOutputs},
}};
// clang-format on

namespace detail {
consteval bool rowsInIdOrder() {
    for (std::size_t i = 0; i < kLists.size(); ++i)
        if (static_cast<std::size_t>(kLists[i].id) != i) return false;
    return true;
}
consteval bool eachRowSetsOneField() {
    for (const ListRow& row : kLists) {
        const int fields = (row.portField ? 1 : 0) + (row.listField ? 1 : 0) + (row.settingsField ? 1 : 0);
        if (fields != 1) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::rowsInIdOrder(), "a list's row sits at its id");
static_assert(detail::eachRowSetsOneField());

constexpr const ListRow& listRow(ListId id) { return kLists[static_cast<std::size_t>(id)]; }

// Where a list's position is kept; one lookup for reading and for choosing.
template <typename Settings>
auto& positionIn(Settings& values, ListRef list) {
    const ListRow& row = listRow(list.list);
    if (row.portField) return values.positions.ports[static_cast<std::size_t>(list.port)].*row.portField;
    if (row.listField) return values.positions.*row.listField;
    return values.*row.settingsField;
}

ListEntries listEntries(const SystemSettings& values, ListRef list);
// How many positions of the list a settings file may hold.
int storedCount(const SystemSettings& values, ListRef list);
// `modelChoosable`: the model list may be changed (the settings named no model the list has).
bool listEnabled(const SystemSettings& values, ListRef list, bool modelChoosable);
// Stores the position. Either mode refills the port's protocol list with its own protocols and
// selects the first.
void selectPosition(SystemSettings& values, ListRef list, int position);

}  // namespace settings
