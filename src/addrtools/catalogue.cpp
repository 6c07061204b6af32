/*
 * Finds a register by name, comparing precomputed name keys rather than texts.
 */
#include "addrtools/catalogue.h"

namespace addrtools {

const CatalogueEntry* findEntry(const Catalogue& catalogue, std::string_view name) {
    static constexpr std::uint64_t kEndMarkerKey = nameKey(kEndMarkerName);
    const std::uint64_t key = nameKey(name);
    for (std::size_t at = 0; at < catalogue.nameKeys.size(); ++at) {
        // The end marker stops the scan, so asking for its own name returns null.
        if (catalogue.nameKeys[at] == kEndMarkerKey) break;
        if (catalogue.nameKeys[at] == key) return &catalogue.entries[at];
    }
    return nullptr;
}

}  // namespace addrtools
