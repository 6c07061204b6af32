// What the window asks of a serial port it kept from an earlier start, one rule per system:
// posix/kept_port.cpp and win32/kept_port.cpp.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Whether `device`, kept in the settings and not among the ports the system lists now, may be opened
// again as the same device. On Linux its path must still exist and be no numbered pseudo-terminal
// (/dev/pts/N), whose number goes to whichever program opens a terminal next; on Windows the system
// must still have a device of that name (a virtual port, \\.\COM12).
bool keptPortStillThere(const std::string& device);

// Whether two names of ports name the same port as the system compares them: exactly on Linux, in any
// case on Windows (com3 is COM3).
bool samePortName(std::string_view a, std::string_view b);

}  // namespace host
