// The catalogue shared by the AD modules and the digital I/O modules.
#include "addrtools/address_map.h"
#include "addrtools/catalogue.h"
#include "addrtools/catalogue_builder.h"

namespace addrtools {

namespace {

using detail::StoredEntry;

enum class Numbering {
    Decimal,
    Octal,  // X and Y: names count without the digits 8 and 9
};

// A row stands for `count` entries. Each name carries its number as written, the description ends in
// the same number, and the offset rises with the written number (X17 sits at offset 17).
struct Group {
    std::string_view name;  // the first entry's
    int count;
    Numbering numbering;
    std::string_view description;
    AreaCode area;
    std::int32_t offset8;  // the first entry's
    std::string_view device;
};

using enum AreaCode;

// clang-format off
constexpr Group kGroups[] = {
//   names   count numbering           description    area              offset8 device
    {"AI0",  16,   Numbering::Decimal, "模拟量输入",  AnalogueInputs,   0,      "D"},
    {"AQ0",  16,   Numbering::Decimal, "模拟量输出",  AnalogueOutputs,  0,      "D"},
    {"AIM0",  2,   Numbering::Decimal, "AD输入配置",  ModuleBits,       0,      "M"},
    {"AQM0",  2,   Numbering::Decimal, "AD输出配置",  ModuleBits,       2,      "M"},
    {"X0",   32,   Numbering::Octal,   "输入端口",    Inputs,           0,      "X"},
    {"Y0",   32,   Numbering::Octal,   "输出端口",    Outputs,          0,      "Y"},
};
// clang-format on

constexpr std::size_t groupEntryCount() {
    std::size_t count = 0;
    for (const Group& group : kGroups) count += static_cast<std::size_t>(group.count);
    return count;
}

consteval int writtenNumber(const Group& group, int first, int i) {
    if (group.numbering == Numbering::Octal) return octalWriting(octalReading(first) + i);
    return first + i;
}

consteval std::array<StoredEntry, groupEntryCount()> buildEntries() {
    std::array<StoredEntry, groupEntryCount()> entries{};
    std::size_t at = 0;
    for (const Group& group : kGroups) {
        const auto [letters, firstNumber] = detail::splitName(group.name);
        for (int i = 0; i < group.count; ++i) {
            const int number = writtenNumber(group, firstNumber, i);
            StoredEntry& entry = entries[at++];
            entry.name.append(letters);
            entry.name.appendNumber(number);
            entry.description.append(group.description);
            entry.description.appendNumber(number);
            entry.area = group.area;
            entry.offset8 = group.offset8 + number - firstNumber;
            entry.device = group.device;
        }
    }
    return entries;
}

constexpr auto kStored = buildEntries();
constexpr auto kEntries = detail::viewEntries(kStored);
constexpr auto kNameKeys = detail::nameKeysOf(kEntries);

static_assert(kEntries.size() == 100 + 1);
static_assert(detail::namesAreUnique(kEntries));
static_assert(detail::endsWithItsMarker(kEntries));

}  // namespace

extern const Catalogue AdIoCatalogue{kEntries, kNameKeys};

}  // namespace addrtools
