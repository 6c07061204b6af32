// What the operating system says about a serial device, in the user's terms. Everything here is POSIX;
// another system replaces this file and nothing else.
#pragma once

#include <string>

namespace cli {

// Why `device` cannot be used, with what to do about it; empty when it opens as a terminal device.
std::string diagnosePort(const std::string& device);

// The /dev/serial/by-id/ name that points at `device`; empty when there is none.
std::string byIdName(const std::string& device);

// Whether this user may open `device` for reading and writing.
bool mayOpen(const std::string& device);

}  // namespace cli
