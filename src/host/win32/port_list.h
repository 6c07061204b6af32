// How Windows' two lists of COM ports become the one the user sees: the Ports class's devices, which
// SetupAPI describes, and the names HKLM\HARDWARE\DEVICEMAP\SERIALCOMM holds for every port a driver has
// made (virtual ports and wine's mapped ones too, which SetupAPI does not name). Plain text work, so it
// is tested on every system. Private to host/win32.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/serial_ports.h"

namespace host::win32 {

// A COM port's name: COM and something after it (not LPT1, which the Ports class lists too).
bool isComPortName(std::string_view name);

// The port a name stands for, whatever its case and with or without the device namespace:
// COM3, com3 and \\.\COM3 give COM3.
std::string portKey(std::string_view name);

// COM2 before COM10: by the letters in any case, then by the number after them.
bool portNameLess(std::string_view a, std::string_view b);

// One entry per COM port name, in the order of their names: each described port, and for a name only
// SERIALCOMM holds, an entry with its name alone. Names that are no COM port's are left out.
std::vector<PortInfo> joinPortLists(std::vector<PortInfo> described, const std::vector<std::string>& registered);

}  // namespace host::win32
