/*
 * Implements the list catalogue's queries by looking up a list's row in kLists and calling its
 * entries function or testing its enabled rule. Per-port lists read that port's positions from
 * values.positions.ports. selectPosition stores through positionIn and, for the mode list, also
 * puts that port's protocol back to position 0.
 */
#include "settings/list_catalogue.h"

#include "plc/models.h"

namespace settings {

namespace {

// Built at compile time from plc::stationText, so stationEntries can return a span over storage
// that lasts the whole program.
constexpr std::array<std::string_view, plc::kStationCount> kStationList = [] {
    std::array<std::string_view, plc::kStationCount> list{};
    for (int n = 0; n < plc::kStationCount; ++n) list[static_cast<std::size_t>(n)] = plc::stationText(n);
    return list;
}();

const plc::PortPositions& portOf(const SystemSettings& values, int port) {
    return values.positions.ports[static_cast<std::size_t>(port)];
}

}  // namespace

namespace detail {

ListEntries noEntries(const SystemSettings&, int) { return {}; }
ListEntries protocolEntries(const SystemSettings& values, int port) {
    return plc::protocolList(portOf(values, port).mode);
}
ListEntries stationEntries(const SystemSettings&, int) { return kStationList; }

}  // namespace detail

ListEntries listEntries(const SystemSettings& values, ListRef list) {
    return listRow(list.list).entries(values, list.port);
}

int storedCount(const SystemSettings& values, ListRef list) {
    const ListRow& row = listRow(list.list);
    // A fixed stored count wins, as the port list's kComPortCount does over its empty entries;
    // otherwise the entries decide, so a protocol count follows its port's current mode.
    return row.storedCount > 0 ? row.storedCount : static_cast<int>(row.entries(values, list.port).size());
}

bool listEnabled(const SystemSettings& values, ListRef list, bool modelChoosable) {
    switch (listRow(list.list).enabled) {
        case EnabledRule::Always: return true;
        case EnabledRule::ModelUnchosen: return modelChoosable;
        case EnabledRule::ModbusSlave: {
            const plc::PortPositions& port = portOf(values, list.port);
            return port.mode == 0 && port.protocol == 0;
        }
        case EnabledRule::ModelHasOutputs: return plc::modelOrUnchosen(values.positions.model).highSpeedOutputs;
    }
    return true;
}

void selectPosition(SystemSettings& values, ListRef list, int position) {
    positionIn(values, list) = position;
    if (list.list == ListId::Mode) values.positions.ports[static_cast<std::size_t>(list.port)].protocol = 0;
}

}  // namespace settings
