/*
 * Gives the texts of the station list, built once on first use.
 */
#include "addrtools/module_kinds.h"

#include <string>

namespace addrtools {

std::string_view stationText(int position) {
    static const std::array<std::string, kStationListSize> texts = [] {
        std::array<std::string, kStationListSize> list;
        list[kStationUnusedPosition] = kStationUnused;
        for (int p = 1; p < kStationListSize; ++p)
            list[static_cast<std::size_t>(p)] = std::to_string(stationNumber(p)) + std::string(kStationSuffix);
        return list;
    }();
    // A position outside the list gives an empty view.
    if (position < 0 || position >= kStationListSize) return {};
    return texts[static_cast<std::size_t>(position)];
}

}  // namespace addrtools
