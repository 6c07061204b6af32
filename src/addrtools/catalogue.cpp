#include "addrtools/catalogue.h"

namespace addrtools {

const CatalogueEntry* findEntry(std::span<const CatalogueEntry> catalogue, std::string_view name) {
    for (const CatalogueEntry& entry : catalogue) {
        if (isEndMarker(entry)) break;
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace addrtools
