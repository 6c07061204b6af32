// Windows' two lists of COM ports joined into the one the user sees: SetupAPI's described devices and the
// names SERIALCOMM holds (virtual ports and wine's mapped ones are only there).
#include "host/win32/port_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host::win32 {
namespace {

// Only device and description are set; the other PortInfo fields keep their defaults, which shown
// ignores.
PortInfo described(const std::string& name, const std::string& description) {
    PortInfo port;
    port.device = name;
    port.description = description;
    return port;
}

// An empty description, as for a port that only SERIALCOMM names.
PortInfo named(const std::string& name) { return described(name, ""); }

// Each port is reduced to "device 'description'" so that a failed EXPECT_EQ prints readable lines;
// only these two fields are compared.
std::vector<std::string> shown(const std::vector<PortInfo>& ports) {
    std::vector<std::string> lines;
    for (const PortInfo& port : ports) lines.push_back(port.device + " '" + port.description + "'");
    return lines;
}

// The order is numeric rather than textual ("COM2" before "COM10") and ignores case and the "\\.\"
// prefix. "COM" without a number and names that are no COM port, such as "CNCA0", sort first, and
// a suffix after the digits sorts after the bare number.
TEST(PortList, NamesInTheOrderOfTheirNumbers) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"COM2", "COM10"}, {"COM9", "COM10"},  {"COM3", "com4"},   {"com4", "COM5"},   {"COM1", "COM256"},
        {"COM", "COM1"},   {"COM1A", "COMX"},  {"CNCA0", "COM1"},  {"COM5", "COM5A"},  {"\\\\.\\COM2", "COM3"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(portNameLess(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(portNameLess(c.after, c.before)) << c.after << " < " << c.before;
    }
    // Names that differ only in case are less than each other in neither direction, so
    // portNameLess treats them as one key when sorting.
    EXPECT_FALSE(portNameLess("COM3", "com3")) << "one port, in either case";
    EXPECT_FALSE(portNameLess("com3", "COM3"));
}

TEST(PortList, OneEntryPerNameWithWhatSetupApiKnows) {
    const struct {
        const char* what;
        std::vector<PortInfo> described;
        std::vector<std::string> registered;
        std::vector<PortInfo> expected;
    } cases[] = {
        {"nothing anywhere", {}, {}, {}},
        {"wine: SERIALCOMM alone", {}, {"COM33", "COM1", "COM5"}, {named("COM1"), named("COM5"), named("COM33")}},
        {"Windows: both name the adapter; the description stays",
         {described("COM3", "USB Serial Port")},
         {"COM3", "COM1"},
         {named("COM1"), described("COM3", "USB Serial Port")}},
        {"a name in another case is the same port",
         {described("COM4", "USB-SERIAL CH340")},
         {"com4"},
         {described("COM4", "USB-SERIAL CH340")}},
        {"a virtual port SetupAPI does not name", {described("COM10", "USB Serial Device")}, {"COM2", "COM10"},
         {named("COM2"), described("COM10", "USB Serial Device")}},
        {"a device listed twice counts once, as the first",
         {described("COM7", "first"), described("com7", "second")},
         {},
         {described("COM7", "first")}},
        {"no names that are no COM port's", {described("LPT1", "Printer Port")}, {"CNCA0", "", "COM"}, {}},
    };
    // The expected lists show the join's rules: sorted by portNameLess, one entry per key, the
    // first described entry wins, SetupAPI's description outlives a bare SERIALCOMM name, and
    // names that are no COM port are dropped.
    for (const auto& c : cases) EXPECT_EQ(shown(joinPortLists(c.described, c.registered)), shown(c.expected)) << c.what;
}

TEST(PortList, KeysIgnoreCaseAndTheDeviceNamespace) {
    // portKey upper-cases the name and removes the "\\.\" prefix, so all four spellings give
    // "COM3".
    for (const char* name : {"COM3", "com3", "\\\\.\\COM3", "\\\\.\\Com3"}) EXPECT_EQ(portKey(name), "COM3") << name;
    EXPECT_EQ(portKey("COM31"), "COM31");
    EXPECT_TRUE(isComPortName("com12"));
    // isComPortName needs "COM" followed by digits, in any case; a bare "COM" is refused.
    for (const char* name : {"COM", "LPT1", "CNCA0", "", "CO"}) EXPECT_FALSE(isComPortName(name)) << name;
}

}  // namespace
}  // namespace host::win32
