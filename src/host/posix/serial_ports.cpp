// The ports from sysfs: every terminal in /sys/class/tty that a device stands behind. What the adapter
// is comes from udev's database (/run/udev/data/c<major>:<minor>), whose names are the ones people know
// from udevadm and from /dev/serial/by-id; where udev keeps no record (a container, a system without
// udev) the USB device's own attributes in sysfs say the same.
#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <string_view>
#include <utility>

#include "host/posix/port_tree.h"
#include "host/serial_ports.h"

namespace host {

namespace posix {

namespace {

namespace fs = std::filesystem;

using Properties = std::map<std::string, std::string, std::less<>>;

std::string trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

// A sysfs attribute: its first line without the white space around it; empty when it is not there.
std::string attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return trimmed(line);
}

// KEY=value lines, as a uevent file has them; udev's database marks its properties with E: in front.
Properties keyValues(const fs::path& file, std::string_view mark) {
    Properties properties;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (!line.starts_with(mark) || equals == std::string::npos) continue;
        properties.emplace(line.substr(mark.size(), equals - mark.size()), line.substr(equals + 1));
    }
    return properties;
}

std::string value(const Properties& properties, std::string_view key) {
    const auto found = properties.find(key);
    return found == properties.end() ? std::string() : found->second;
}

// udev writes the adapter's own names with '_' for every space (FT232R_USB_UART).
std::string spaced(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

std::string firstOf(std::initializer_list<std::string> candidates) {
    for (const std::string& candidate : candidates)
        if (!candidate.empty()) return candidate;
    return {};
}

std::optional<std::uint16_t> usbId(std::string_view hex) {
    unsigned number = 0;
    const char* end = hex.data() + hex.size();
    const auto [stop, error] = std::from_chars(hex.data(), end, number, 16);
    if (hex.empty() || error != std::errc() || stop != end || number > 0xffff) return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

// The USB device a port hangs on: the nearest folder above the terminal's device that has a vendor id.
// Empty for a port elsewhere (a UART on the mainboard, a PCI card).
fs::path usbDevice(const fs::path& device, const fs::path& devices) {
    std::error_code error;
    const fs::path top = fs::canonical(devices, error);
    fs::path at = fs::canonical(device, error);
    if (error) return {};
    for (; at.has_relative_path() && at != top && at.string().starts_with(top.string()); at = at.parent_path())
        if (fs::exists(at / "idVendor", error)) return at;
    return {};
}

std::string usbAttribute(const fs::path& usb, const char* name) { return usb.empty() ? "" : attribute(usb / name); }

// udev's own names first (what Qt, udevadm and the by-id links show), then the USB id database's for a
// device whose record has no name of its own, then the USB device's attributes.
void describeAdapter(PortInfo& port, const Properties& udev, const fs::path& usb) {
    port.description =
        firstOf({spaced(value(udev, "ID_MODEL")), value(udev, "ID_MODEL_FROM_DATABASE"), usbAttribute(usb, "product")});
    port.manufacturer = firstOf(
        {spaced(value(udev, "ID_VENDOR")), value(udev, "ID_VENDOR_FROM_DATABASE"), usbAttribute(usb, "manufacturer")});
    port.serialNumber = firstOf({value(udev, "ID_SERIAL_SHORT"), usbAttribute(usb, "serial")});
    port.vendorId = usbId(firstOf({value(udev, "ID_VENDOR_ID"), usbAttribute(usb, "idVendor")}));
    port.productId = usbId(firstOf({value(udev, "ID_MODEL_ID"), usbAttribute(usb, "idProduct")}));
}

// An FTDI adapter's port shows its latency timer beside the driver's other attributes of the port (the
// `device` the terminal stands for). ftdi_sio shows 1 while a holder of the port has the driver in
// low-latency mode, and the timer's own value otherwise. Other adapters have no such attribute.
std::optional<int> latencyTimer(const fs::path& device) {
    const std::string text = attribute(device / "latency_timer");
    int millis = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, millis);
    if (text.empty() || error != std::errc() || stop != end || millis < 0 || millis > 255) return std::nullopt;
    return millis;
}

// A terminal without a device behind it is a console or a pseudo-terminal's master, except for the
// virtual ports that stand for a line elsewhere: Bluetooth's rfcomm0-255, the tty0tty null modem's
// tnt pairs, a USB gadget's serial function ttyGS.
bool isVirtualPort(std::string_view name) {
    if (name.starts_with("tnt") || name.starts_with("ttyGS")) return true;
    unsigned number = 0;
    if (!name.starts_with("rfcomm")) return false;
    const std::string_view digits = name.substr(6);
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return !digits.empty() && error == std::errc() && stop == digits.data() + digits.size() && number <= 255;
}

// The kernel keeps UART slots with no chip behind them (ttyS1-ttyS31 on most PCs); their type is 0,
// PORT_UNKNOWN, and opening one fails. A real UART has a type other than 0, USB ports have none.
bool isEmptyUartSlot(const fs::path& tty) { return attribute(tty / "type") == "0"; }

std::optional<PortInfo> describePort(const fs::path& tty, const PortTree& tree) {
    const std::string number = attribute(tty / "dev");  // major:minor; none for what is no device
    if (number.empty()) return std::nullopt;
    const std::string name = tty.filename().string();
    std::error_code error;
    const bool hasDevice = fs::exists(tty / "device", error);
    if (hasDevice ? isEmptyUartSlot(tty) : !isVirtualPort(name)) return std::nullopt;
    const std::string node = value(keyValues(tty / "uevent", ""), "DEVNAME");
    PortInfo port;
    port.device = (tree.dev / (node.empty() ? name : node)).string();
    port.byId = linkTo(tree.dev / "serial" / "by-id", port.device);
    if (!hasDevice) return port;
    describeAdapter(port, keyValues(tree.udevData / ("c" + number), "E:"),
                    usbDevice(tty / "device", tree.sys / "devices"));
    port.latencyTimerMs = latencyTimer(tty / "device");
    return port;
}

}  // namespace

std::vector<PortInfo> listSerialPorts(const PortTree& tree) {
    std::vector<PortInfo> ports;
    std::error_code error;
    for (fs::directory_iterator entry(tree.sys / "class" / "tty", error); !error && entry != fs::directory_iterator();
         entry.increment(error))
        if (std::optional<PortInfo> port = describePort(entry->path(), tree)) ports.push_back(std::move(*port));
    std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return a.device < b.device; });
    return ports;
}

std::optional<PortInfo> findSerialPort(const PortTree& tree, const std::string& device) {
    std::error_code error;
    const fs::path target = fs::canonical(device, error);
    if (error) return std::nullopt;
    for (PortInfo& port : listSerialPorts(tree)) {
        std::error_code ignored;
        if (fs::canonical(port.device, ignored) == target) return std::move(port);
    }
    return std::nullopt;
}

std::string linkTo(const fs::path& folder, const std::string& device) {
    std::error_code error;
    const fs::path target = fs::canonical(device, error);
    if (error) return {};
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code ignored;
        if (fs::canonical(entry->path(), ignored) == target) return entry->path().string();
    }
    return {};
}

}  // namespace posix

std::vector<PortInfo> listSerialPorts() { return posix::listSerialPorts({}); }

std::optional<PortInfo> findSerialPort(const std::string& device) { return posix::findSerialPort({}, device); }

}  // namespace host
