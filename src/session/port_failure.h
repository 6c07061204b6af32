// Why a port would not open, in English: the one place that words the host's PortOpenError, for whoever
// reads it. The system's own text ("串口无法打开,请确认串口设备及串口号!") comes first and stays as it is;
// this is what follows it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/serial_port.h"

namespace session {

enum class ReasonAudience : std::uint8_t {
    Window,       // speaks of the port list, the adapter and its driver; never of a command to type
    CommandLine,  // may name commands: 'plcburn ports', usermod, chmod, a udev rule
};

// Why `port` would not open, with what to do about it, for `audience`. It always names the port, or
// says that none was chosen when `port` is empty.
std::string portFailureReason(std::string_view port, const host::PortOpenError& error, ReasonAudience audience);

}  // namespace session
