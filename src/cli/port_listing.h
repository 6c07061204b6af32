// What `plcburn ports` says of one port: its names, its adapter, the adapter's latency timer with the
// remedy when it slows a burn, and whether this user may open it.
#pragma once

#include <optional>
#include <string>

#include "host/serial_ports.h"

namespace cli {

struct PortLine {
    std::string device;
    std::string byId;
    std::string description;
    std::string usbId;
    std::string serial;
    std::optional<int> latencyTimerMs;
    std::string listedDevice;  // the name the system lists it by (/dev/ttyUSB0), for the latency's remedy
    std::string refusal;       // why this user may not open it; empty when they may
};

// `info` is what the system lists for `device`; none for a device it does not list (a pseudo-terminal).
PortLine describePort(const std::string& device, const std::optional<host::PortInfo>& info);

// The port's lines as `plcburn ports` prints them, within 80 columns but for paths and commands.
std::string portLines(const PortLine& line);

}  // namespace cli
