// The port listing on a small sysfs, udev database and /dev of its own, laid out as Linux lays them out:
// /sys/class/tty/NAME is a link to the terminal's folder under /sys/devices, whose `device` link leads to
// what the driver registered; a USB adapter's vendor id sits a few folders further up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/posix/port_tree.h"
#include "host/serial_ports.h"
#include "support/temp_dir.h"

namespace host {

// Lets gtest print a PortInfo when a comparison fails. Ids print in decimal, so vendor 0x0403
// shows as 1027, and an absent id or latency shows as "-".
void PrintTo(const PortInfo& port, std::ostream* out) {
    const auto id = [](const std::optional<std::uint16_t>& value) { return value ? std::to_string(*value) : "-"; };
    *out << "{" << port.device << " by-id=" << port.byId << " '" << port.manufacturer << "' '" << port.description
         << "' serial=" << port.serialNumber << " " << id(port.vendorId) << ":" << id(port.productId)
         << " latency=" << (port.latencyTimerMs ? std::to_string(*port.latencyTimerMs) : "-") << "}";
}

namespace {

namespace fs = std::filesystem;

// The attribute files of a USB device's folder. addTerminal writes each one that is not nullptr
// with a trailing newline.
struct UsbDevice {
    const char* folder;  // under /sys/devices
    const char* idVendor;
    const char* idProduct;
    const char* manufacturer;  // nullptr: the adapter has no such string
    const char* product;
    // The Pico case ends its serial with its own newline, giving two after writing; its expected
    // serial has none, so the listing must trim trailing newlines.
    const char* serial;
};

// One entry of the fake /sys/class/tty. Together the fields decide which files addTerminal lays
// out for it and what the listing must report.
struct Case {
    const char* what;
    const char* name;      // the entry in /sys/class/tty and in /dev
    const char* device;    // what the `device` link leads to, under /sys/devices; nullptr for none
    const char* number;    // the `dev` attribute, major:minor; nullptr for an entry that is no device
    const char* type;      // a UART's `type` attribute; nullptr for none
    const char* udev;      // udev's record of it; nullptr when udev keeps none
    const char* byId;      // its /dev/serial/by-id/ link; nullptr for none
    const char* latency;   // the `latency_timer` attribute beside the driver's port (FTDI only); nullptr for none
    // When set, the USB device folder a few levels above `device` gets these attributes.
    std::optional<UsbDevice> usb;
    // Whether the listing must include this entry at all. When it is false, `expected` is left
    // empty.
    bool listed;
    PortInfo expected;  // without the tree's folder in front of `device` and `byId`
};

// A udev database record: S: lines are links under /dev and E: lines are properties. The FTDI case
// expects "FTDI" and "FT232R USB UART", not the names from the id database, so an adapter's own
// strings come first.
constexpr const char* kFtdiRecord =
    "S:serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
    "E:ID_VENDOR=FTDI\nE:ID_MODEL=FT232R_USB_UART\nE:ID_SERIAL_SHORT=A50285BI\n"
    "E:ID_VENDOR_ID=0403\nE:ID_MODEL_ID=6001\n"
    "E:ID_VENDOR_FROM_DATABASE=Future Technology Devices International, Ltd\n"
    "E:ID_MODEL_FROM_DATABASE=FT232 Serial (UART) IC\n";

// An adapter without strings of its own: udev names its maker by the vendor id, as the listing always did.
constexpr const char* kCh340Record =
    "E:ID_VENDOR=1a86\nE:ID_MODEL=USB_Serial\nE:ID_VENDOR_ID=1a86\nE:ID_MODEL_ID=7523\n"
    "E:ID_VENDOR_FROM_DATABASE=QinHeng Electronics\nE:ID_MODEL_FROM_DATABASE=CH340 serial converter\n";

// A card with no USB folder: its case expects exactly these two database names as description and
// maker.
constexpr const char* kPciCardRecord =
    "E:ID_VENDOR_FROM_DATABASE=Oxford Semiconductor Ltd\nE:ID_MODEL_FROM_DATABASE=OXPCIe952 Dual Native 950 UART\n";

const std::vector<Case>& cases() {
    // The cases show the listing rules. ttyS0 with UART type 4 is listed, but ttyS1 with type 0 is
    // not. tty1, with no device link, is left out. rfcomm0 is listed without one. "power", which
    // has no `dev` number, is no port.
    static const std::vector<Case> all = {
        {"USB adapter that udev recorded", "ttyUSB0", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0", "188:0",
         nullptr, kFtdiRecord, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "16",
         UsbDevice{"pci0000:00/0000:00:14.0/usb1/1-2", "0403", "6001", "FTDI", "FT232R USB UART", "A50285BI"}, true,
         {"/dev/ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FT232R USB UART", "FTDI",
          "A50285BI", 0x0403, 0x6001, 16}},
        {"FTDI adapter whose timer root lowered", "ttyUSB2", "pci0000:00/0000:00:14.0/usb1/1-5/1-5:1.0/ttyUSB2",
         "188:2", nullptr, nullptr, nullptr, "1\n",
         UsbDevice{"pci0000:00/0000:00:14.0/usb1/1-5", "0403", "6015", "FTDI", "FT230X Basic UART", "D30DQZ1K"}, true,
         {"/dev/ttyUSB2", "", "FT230X Basic UART", "FTDI", "D30DQZ1K", 0x0403, 0x6015, 1}},
        {"FTDI adapter whose timer cannot be read", "ttyUSB3", "pci0000:00/0000:00:14.0/usb1/1-6/1-6:1.0/ttyUSB3",
         "188:3", nullptr, nullptr, nullptr, "",
         UsbDevice{"pci0000:00/0000:00:14.0/usb1/1-6", "0403", "6001", "FTDI", "FT232R USB UART", "A9KQ9CAB"}, true,
         {"/dev/ttyUSB3", "", "FT232R USB UART", "FTDI", "A9KQ9CAB", 0x0403, 0x6001, std::nullopt}},
        {"USB adapter without udev's record: its USB attributes", "ttyACM0", "pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0",
         "166:0", nullptr, nullptr, nullptr, nullptr,
         UsbDevice{"pci0000:00/0000:00:14.0/usb1/1-3", "2e8a", "000a", "Raspberry Pi", "Pico", "E6614103E7\n"}, true,
         {"/dev/ttyACM0", "", "Pico", "Raspberry Pi", "E6614103E7", 0x2e8a, 0x000a, std::nullopt}},
        {"USB adapter whose maker gave it no name", "ttyUSB1", "pci0000:00/0000:00:14.0/usb1/1-4/1-4:1.0/ttyUSB1",
         "188:1", nullptr, kCh340Record, nullptr, nullptr,
         UsbDevice{"pci0000:00/0000:00:14.0/usb1/1-4", "1a86", "7523", nullptr, "USB Serial", nullptr}, true,
         {"/dev/ttyUSB1", "", "USB Serial", "1a86", "", 0x1a86, 0x7523, std::nullopt}},
        {"UART on the mainboard", "ttyS0", "pnp0/00:00/00:00:0/00:00:0.0", "4:64", "4", nullptr, nullptr, nullptr,
         std::nullopt, true, {"/dev/ttyS0", "", "", "", "", std::nullopt, std::nullopt, std::nullopt}},
        {"PCI card the id database knows", "ttyS4", "pci0000:00/0000:00:1c.0/0000:03:00.0/0000:03:00.0:0.0", "4:68",
         "4", kPciCardRecord, nullptr, nullptr, std::nullopt, true,
         {"/dev/ttyS4", "", "OXPCIe952 Dual Native 950 UART", "Oxford Semiconductor Ltd", "", std::nullopt,
          std::nullopt, std::nullopt}},
        {"UART slot without a chip", "ttyS1", "platform/serial8250/serial8250:0/serial8250:0.1", "4:65", "0", nullptr,
         nullptr, nullptr, std::nullopt, false, {}},
        {"console", "tty1", nullptr, "4:1", nullptr, nullptr, nullptr, nullptr, std::nullopt, false, {}},
        {"Bluetooth link", "rfcomm0", nullptr, "216:0", nullptr, nullptr, nullptr, nullptr, std::nullopt, true,
         {"/dev/rfcomm0", "", "", "", "", std::nullopt, std::nullopt, std::nullopt}},
        {"entry that is no device", "power", "platform/serial8250", nullptr, nullptr, nullptr, nullptr, nullptr,
         std::nullopt, false, {}},
    };
    return all;
}

// Creates any missing parent folders first. Empty text still leaves an empty file, which is how
// the /dev entries are made.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Lays out one case's terminal in `tree` as the kernel and udev would.
void addTerminal(const posix::PortTree& tree, const Case& c) {
    const fs::path devices = tree.sys / "devices";
    // The terminal's folder is devices/DEVICE/tty/NAME, or devices/virtual/tty/NAME when there is
    // no device link; the tty level is dropped for an entry with no number. For example, ttyUSB0
    // lands at devices/pci…/ttyUSB0/tty/ttyUSB0, and "power" lands at
    // devices/platform/serial8250/power.
    const fs::path folder =
        (c.device != nullptr ? devices / c.device : devices / "virtual") / (c.number != nullptr ? "tty" : "") / c.name;
    fs::create_directories(folder);
    fs::create_directories(tree.sys / "class" / "tty");
    // The class entry is a link to that folder, as the kernel makes it, so the listing must follow
    // links to reach the attributes.
    fs::create_directory_symlink(folder, tree.sys / "class" / "tty" / c.name);
    if (c.device != nullptr) fs::create_directory_symlink(devices / c.device, folder / "device");
    if (c.type != nullptr) write(folder / "type", std::string(c.type) + "\n");
    // latency_timer sits in the driver's port folder, beside the `device` link target. "16" gives
    // 16, "1\n" gives 1, and an empty file gives no latency.
    if (c.latency != nullptr) write(devices / c.device / "latency_timer", c.latency);
    if (c.number != nullptr) {
        write(folder / "dev", std::string(c.number) + "\n");
        write(folder / "uevent", "MAJOR=" + std::string(c.number) + "\nDEVNAME=" + c.name + "\n");
        // An empty file under the tree's /dev gives the device name a path the listing and
        // findSerialPort can match.
        write(tree.dev / c.name, "");
    }
    // udev files a character device's record as "c" plus major:minor, for example c188:0 for
    // ttyUSB0.
    if (c.udev != nullptr) write(tree.udevData / (std::string("c") + c.number), c.udev);
    if (c.byId != nullptr) {
        fs::create_directories(tree.dev / "serial" / "by-id");
        // The link is relative, as udev makes it: ../../ttyUSB0 from dev/serial/by-id resolves to
        // dev/ttyUSB0.
        fs::create_symlink(fs::path("../..") / c.name, tree.dev / "serial" / "by-id" / c.byId);
    }
    // Mainboard, card and Bluetooth cases have no USB folder and stop here.
    if (!c.usb) return;
    const fs::path usb = devices / c.usb->folder;
    const std::pair<const char*, const char*> attributes[] = {{"idVendor", c.usb->idVendor},
                                                              {"idProduct", c.usb->idProduct},
                                                              {"manufacturer", c.usb->manufacturer},
                                                              {"product", c.usb->product},
                                                              {"serial", c.usb->serial}};
    // A nullptr attribute is left out, so the CH340 has no manufacturer file. Its expected maker
    // "1a86" therefore has to come from udev's ID_VENDOR.
    for (const auto& [name, text] : attributes)
        if (text != nullptr) write(usb / name, std::string(text) + "\n");
}

class SerialPorts : public ::testing::Test {
protected:
    // Every test gets the whole tree. The README is a plain file among the class links, and it
    // must not be listed.
    SerialPorts() {
        // The PortTree fields are the sysfs root, udev's data folder and /dev, all inside the
        // temporary folder.
        tree = {dir.path() / "sys", dir.path() / "run/udev/data", dir.path() / "dev"};
        for (const Case& c : cases()) addTerminal(tree, c);
        write(tree.sys / "class" / "tty" / "README", "no terminal\n");
    }

    // What the listing should say of `c`: its paths in the tree's /dev.
    PortInfo expected(const Case& c) const {
        // Case paths are written as if rooted at /, so the temporary folder is put in front. An
        // empty by-id stays empty rather than becoming the bare folder.
        PortInfo port = c.expected;
        port.device = dir.path().string() + port.device;
        if (!port.byId.empty()) port.byId = dir.path().string() + port.byId;
        return port;
    }

    wpgtest::TempDir dir;
    posix::PortTree tree;
};

TEST_F(SerialPorts, ListsEveryPortWithItsAdapterAndNothingElse) {
    const std::vector<PortInfo> ports = posix::listSerialPorts(tree);
    std::vector<PortInfo> wanted;
    for (const Case& c : cases()) {
        if (c.listed) wanted.push_back(expected(c));
        const std::string device = (tree.dev / c.name).string();
        // Each case is looked up by its path in the tree's /dev, so one missing port does not hide
        // the checks on the others.
        const auto found = std::find_if(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.device == device; });
        EXPECT_EQ(found != ports.end(), c.listed) << c.what;
        if (c.listed && found != ports.end()) {
            EXPECT_EQ(*found, expected(c)) << c.what;
        }
    }
    // Sorted by device string (rfcomm0, ttyACM0, ttyS0, ttyS4, ttyUSB0…). Comparing whole vectors
    // then also proves there are no extra or duplicate entries.
    std::sort(wanted.begin(), wanted.end(), [](const PortInfo& a, const PortInfo& b) { return a.device < b.device; });
    EXPECT_EQ(ports, wanted) << "in the order of their device names";
}

// The same port must be found by its device path, by its by-id link, and by a path with ".." that
// leads to it.
TEST_F(SerialPorts, FindsAPortByAnyOfItsNames) {
    const Case& adapter = cases().front();
    const PortInfo wanted = expected(adapter);
    const struct {
        std::string name;
        bool found;
    } names[] = {
        {wanted.device, true},
        {wanted.byId, true},
        {(tree.dev / "serial" / ".." / adapter.name).string(), true},
        {(tree.dev / "ttyS1").string(), false},  // a device, but no port
        {(tree.dev / "ttyUSB9").string(), false},
    };
    for (const auto& n : names) {
        const std::optional<PortInfo> port = posix::findSerialPort(tree, n.name);
        EXPECT_EQ(port.has_value(), n.found) << n.name;
        if (port && n.found) {
            EXPECT_EQ(*port, wanted) << n.name;
        }
    }
}

// Folders that do not exist must give an empty list, not a failure or an exception.
TEST_F(SerialPorts, AnEmptyTreeHasNoPorts) {
    EXPECT_TRUE(posix::listSerialPorts({dir.path() / "none", dir.path() / "none", dir.path() / "none"}).empty());
}

}  // namespace
}  // namespace host
