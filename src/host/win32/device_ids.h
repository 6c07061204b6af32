// What Windows' names of a device say about the USB adapter behind a COM port: its vendor and product
// ids, its serial number, its name without the port's. Plain text work, so it is tested on every system.
// Private to host/win32.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::win32 {

// The four hex digits after `key` ("VID_", "PID_") in a hardware or instance id, wherever they stand:
// USB\VID_0403&PID_6001&REV_0600, FTDIBUS\VID_0403+PID_6001+A50285BIA\0000. None without them.
std::optional<std::uint16_t> deviceIdNumber(std::string_view id, std::string_view key);

// The adapter's serial number in a device's instance id. USB\VID_0403&PID_6001\A50285BI carries it as its
// last part, unless Windows made that part up because the device has none (6&2c2a2f1b&0&2: it has '&');
// FTDI's own driver writes FTDIBUS\VID_0403+PID_6001+A50285BIA\0000, the serial number with the letter
// of the chip's port (A, B...) behind it, which is dropped so that the number is the one the adapter
// reports everywhere. Empty for any other id.
std::string serialNumberFromInstanceId(std::string_view id);

// Device Manager's name of a port without the " (COM3)" that Windows puts behind it, since the port's
// name is shown beside it anyway.
std::string withoutPortName(std::string_view friendlyName, std::string_view port);

}  // namespace host::win32
