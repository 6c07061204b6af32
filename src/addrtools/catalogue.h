// The register catalogues of the expansion modules: for each register a user may ask about, its name on
// the module, what it does, and where it lands in the PLC (an area, an offset inside the block the area
// gives each module, and the PLC device letter). Constant data, complete before any window opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace addrtools {

// Each area has its own base address, handed out module by module (see AreaBases).
enum class AreaCode : std::int32_t {
    ModuleBits = 0,       // auxiliary relays M
    ModuleWords = 1,      // data registers D
    AnalogueInputs = 2,   // D
    AnalogueOutputs = 3,  // D
    Inputs = 4,           // X
    Outputs = 5,          // Y
    PackedBits = 6,       // the module bit area read as data registers, 16 bits each
};

struct CatalogueEntry {
    std::string_view name;         // the register's name on the module: the lookup key
    std::string_view description;  // shown after the module kind's prefix
    std::int32_t serial;           // running number; nothing reads it
    AreaCode area;
    std::int32_t offset8;     // inside the module's block: 8-channel temperature controllers, AD and I/O modules
    std::int32_t offset4;     // 4-channel temperature controllers; 0 in the AD/IO catalogue
    std::string_view device;  // the PLC address's letter: "M", "D", "X" or "Y"
};

// Every catalogue ends with this entry; it is never a match.
inline constexpr std::string_view kEndMarkerName = "ERROR";
inline constexpr CatalogueEntry kEndMarker{kEndMarkerName, "", 0, AreaCode::ModuleBits, 0, 0, ""};

constexpr bool isEndMarker(const CatalogueEntry& entry) { return entry.name == kEndMarkerName; }

// A name of up to kMaxNameLength bytes as one number, so that a lookup scans numbers, not texts.
inline constexpr std::size_t kMaxNameLength = 7;
constexpr std::uint64_t nameKey(std::string_view name) {
    if (name.size() > kMaxNameLength) return 0;  // no entry has this key: every name has a length
    std::uint64_t key = name.size();
    for (std::size_t at = 0; at < name.size(); ++at)
        key |= std::uint64_t{static_cast<unsigned char>(name[at])} << (8 * (at + 1));
    return key;
}

struct Catalogue {
    std::span<const CatalogueEntry> entries;  // in catalogue order, the end marker last
    std::span<const std::uint64_t> nameKeys;  // nameKey of each entry's name
};

// Temperature controllers, 4- and 8-channel alike: 265 entries and the end marker.
extern const Catalogue TempControllerCatalogue;
// AD modules and digital I/O modules: 100 entries and the end marker.
extern const Catalogue AdIoCatalogue;

// The first entry before the end marker whose name equals `name` byte for byte (case matters: callers
// upper-case first); null when there is none.
const CatalogueEntry* findEntry(const Catalogue& catalogue, std::string_view name);

}  // namespace addrtools
