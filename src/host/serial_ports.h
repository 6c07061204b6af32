// The serial ports this machine has, with what the system knows of the adapter behind each.
// posix/serial_ports.cpp reads sysfs and udev's database; win32/serial_ports.cpp asks SetupAPI and
// the registry's SERIALCOMM.
// A pseudo-terminal (the simulated PLC's) is no port the system lists: it is opened by its path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct PortInfo {
    std::string device;        // what opens it: /dev/ttyUSB0, COM3
    std::string byId;          // its /dev/serial/by-id/ name, which stays when the adapter moves; empty if none
    std::string description;   // the adapter's product name, as its maker or the USB id database gives it
    std::string manufacturer;  // its maker's name
    std::string serialNumber;  // the adapter's own serial number, which tells two adapters of one kind apart
    std::optional<std::uint16_t> vendorId;  // USB ids, when the port is on USB
    std::optional<std::uint16_t> productId;
    // An FTDI adapter's latency timer: how long the chip holds received bytes before handing them to
    // the PC (16 ms unless lowered). Where the system tells it; other adapters have no such timer.
    std::optional<int> latencyTimerMs;

    friend bool operator==(const PortInfo&, const PortInfo&) = default;
};

// Every serial port the system has, in the order of their device names. A built-in UART without
// hardware behind it (the kernel's spare ttyS slots) is left out, as is every terminal that is no port.
std::vector<PortInfo> listSerialPorts();

// The listed port that `device` names by any of its names (/dev/ttyUSB0, a /dev/serial/by-id/ link, a
// relative path; com3 for COM3); none for a device the system does not list.
std::optional<PortInfo> findSerialPort(const std::string& device);

}  // namespace host
