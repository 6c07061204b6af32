// Where the port listing looks on Linux: sysfs, udev's database and /dev. Its tests point it at a small
// tree of their own; everything else uses the system's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/serial_ports.h"

namespace host::posix {

struct PortTree {
    std::filesystem::path sys = "/sys";
    std::filesystem::path udevData = "/run/udev/data";
    std::filesystem::path dev = "/dev";
};

std::vector<PortInfo> listSerialPorts(const PortTree& tree);
std::optional<PortInfo> findSerialPort(const PortTree& tree, const std::string& device);

// The entry of `folder` that leads to `device` (both followed to the end of their links); empty when none does.
std::string linkTo(const std::filesystem::path& folder, const std::string& device);

}  // namespace host::posix
