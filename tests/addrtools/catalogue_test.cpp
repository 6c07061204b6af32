/*
 * Looks up register names in the temperature controller catalogue and the AD/IO catalogue. Each
 * row of the kFound table must come back with every field equal, and each pair in kNotFound must
 * give no entry. A small catalogue with a real entry placed after the end marker shows that the
 * search stops at the marker. Both shipped catalogues must end with that marker.
 */
#include "addrtools/catalogue.h"

#include <gtest/gtest.h>

#include <array>

#include "addrtools/catalogue_builder.h"

namespace addrtools {
namespace {

// One expected entry, with the key of the catalogue to search. Every field past the first is
// compared with the entry field of the same name.
struct Lookup {
    const char* catalogue;
    const char* name;
    const char* description;
    AreaCode area;
    int offset8;
    int offset4;
    const char* device;
};

// "temp" selects the temperature controller catalogue; any other key, "adio" included, selects the
// AD/IO catalogue.
const Catalogue& catalogueNamed(std::string_view name) {
    return name == "temp" ? TempControllerCatalogue : AdIoCatalogue;
}

using enum AreaCode;

// clang-format off
const Lookup kFound[] = {
//   catalogue name    description        area             offset8 offset4 device
    {"temp",   "B160", "报警状态1",       ModuleBits,       8,      8,     "M"},
    {"temp",   "B167", "报警状态8",       ModuleBits,      15,     15,     "M"},
    {"temp",   "B176", "整机高温报警",    ModuleBits,      24,     24,     "M"},
    {"temp",   "B399", "双向PID控制8",    ModuleBits,     151,    151,     "M"},
    {"temp",   "W10",  "报警/清除",       PackedBits,       0,      0,     "D"},
    {"temp",   "W24",  "功率/双向PID",    PackedBits,       9,      9,     "D"},
    {"temp",   "W20",  "加热功率阀值",    ModuleWords,     24,     12,     "D"},
    {"temp",   "W40",  "通道设定值1",     ModuleWords,      8,      4,     "D"},
    {"temp",   "W43",  "通道设定值4",     ModuleWords,     11,      7,     "D"},
    {"temp",   "W44",  "通道设定值5",     ModuleWords,     12,      0,     "D"},
    {"temp",   "W55",  "通道测量值8",     ModuleWords,      7,      0,     "D"},
    {"temp",   "W165", "输出类型",        ModuleWords,     33,     21,     "D"},
    {"temp",   "W100", "通道1-> P",       ModuleWords,     34,     22,     "D"},
    {"temp",   "W132", "通道1-> TR",      ModuleWords,     43,     31,     "D"},
    {"temp",   "W434", "通道4-> FIL",     ModuleWords,     81,     69,     "D"},
    {"temp",   "W500", "通道5-> P",       ModuleWords,     82,      0,     "D"},
    {"temp",   "W834", "通道8-> FIL",     ModuleWords,    129,      0,     "D"},
    {"adio",   "AI0",  "模拟量输入0",     AnalogueInputs,   0,      0,     "D"},
    {"adio",   "AQ15", "模拟量输出15",    AnalogueOutputs, 15,      0,     "D"},
    {"adio",   "AIM1", "AD输入配置1",     ModuleBits,       1,      0,     "M"},
    {"adio",   "AQM0", "AD输出配置0",     ModuleBits,       2,      0,     "M"},
    {"adio",   "X7",   "输入端口7",       Inputs,           7,      0,     "X"},
    {"adio",   "X10",  "输入端口10",      Inputs,          10,      0,     "X"},
    {"adio",   "X17",  "输入端口17",      Inputs,          17,      0,     "X"},
    {"adio",   "Y37",  "输出端口37",      Outputs,         37,      0,     "Y"},
};

// Each pair holds a catalogue key and a name for which findEntry must return null. The 16 in the
// type matches the number of pairs listed.
const std::array<std::pair<const char*, const char*>, 16> kNotFound = {{
    {"temp", "ERROR"}, {"adio", "ERROR"},       // the end marker is never a match
    {"temp", "b160"},  {"adio", "ai0"},         // names are matched as given: callers upper-case
    {"temp", "W040"},  {"temp", " W40"},        // no other spelling
    {"temp", "B264"},  {"temp", "W900"},        // the gaps between and after the groups
    {"adio", "X18"},   {"adio", "X40"},  {"adio", "Y38"},  {"adio", "AI16"},
    {"temp", "AI0"},   {"adio", "W40"},         // each catalogue has its own modules' names
    {"temp", "B160B160"}, {"temp", ""},
}};
// clang-format on

TEST(FindEntry, RegistersOfBothCatalogues) {
    // SCOPED_TRACE adds the catalogue and name to every failure inside the loop, so a failing row
    // can be identified.
    for (const Lookup& c : kFound) {
        SCOPED_TRACE(std::string(c.catalogue) + " " + c.name);
        const CatalogueEntry* entry = findEntry(catalogueNamed(c.catalogue), c.name);
        // ASSERT ends the test at the first name that is not found, so the field checks below
        // never dereference null.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->description, c.description);
        EXPECT_EQ(entry->area, c.area);
        EXPECT_EQ(entry->offset8, c.offset8);
        EXPECT_EQ(entry->offset4, c.offset4);
        EXPECT_EQ(entry->device, c.device);
    }
}

TEST(FindEntry, NamesNotInTheCatalogue) {
    // The streamed catalogue and name identify the failing pair, because this loop has no trace.
    for (const auto& [catalogue, name] : kNotFound)
        EXPECT_EQ(findEntry(catalogueNamed(catalogue), name), nullptr) << catalogue << " " << name;
}

// B has the same shape as A, so the only thing that can keep it from being found is its place
// after kEndMarker.
constexpr std::array<CatalogueEntry, 3> kPastTheMarker = {{
    {"A", "first", 1, AreaCode::ModuleBits, 0, 0, "M"},
    kEndMarker,
    {"B", "past the end", 2, AreaCode::ModuleBits, 0, 0, "M"},
}};
// Builds the name keys from the entries at compile time. The Catalogue below pairs the keys with
// those same entries.
constexpr auto kPastTheMarkerKeys = detail::nameKeysOf(kPastTheMarker);

TEST(FindEntry, StopsAtTheEndMarker) {
    const Catalogue catalogue{kPastTheMarker, kPastTheMarkerKeys};
    // Compared by address: findEntry must return a pointer into the given array, not a copy.
    EXPECT_EQ(findEntry(catalogue, "A"), &kPastTheMarker[0]);
    EXPECT_EQ(findEntry(catalogue, "B"), nullptr);
    // The shipped catalogues are searched the same way, so each must end with the marker.
    EXPECT_TRUE(isEndMarker(TempControllerCatalogue.entries.back()));
    EXPECT_TRUE(isEndMarker(AdIoCatalogue.entries.back()));
}

}  // namespace
}  // namespace addrtools
