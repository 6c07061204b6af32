#include "host/kept_port.h"

#include <algorithm>

#include "host/serial_device.h"

namespace host {

// The name is asked of the system's DOS devices only: the port itself is not opened, which could reset
// what hangs on it.
bool keptPortStillThere(const std::string& device) { return !openRefusal(device); }

// COM port names are ASCII, and Windows compares them in any case.
bool samePortName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace host
