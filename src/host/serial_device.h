// What the system tells about a serial device beyond its bytes: why an open of it failed or would fail
// (PortOpenError, serial_port.h), and the lasting name it has. The reasons are structured here and worded
// for the user above the host. posix/serial_device.cpp answers from errno, the device's permissions, lock
// files and /proc; win32/serial_device.cpp from the system's error codes and its DOS device names.
#pragma once

#include <optional>
#include <string>

#include "host/serial_port.h"

namespace host {

// Why opening `device` failed with the system's error `code` (errno on POSIX, GetLastError() on
// Windows): the kind and the system's words, with who holds the device or what its permissions allow,
// as far as the system shows them. Called once the failed open has let the device go again, so that a
// holder found is never the caller itself.
PortOpenError describeOpenError(const std::string& device, int code);

// Why this user may not open `device`, found without opening it (an open may raise its modem lines and
// reset what hangs on it): missing, permission denied, held through a lock file. Empty when nothing is
// seen to stand in the way.
std::optional<PortOpenError> openRefusal(const std::string& device);

// Another program holds `device` for its exclusive use (TIOCEXCL), which only root passes: root would open
// it and talk over that program. The in-use error, with its holder, when that is so; empty otherwise
// (also for anyone but root, whom the open itself refuses, and for a device that does not open).
std::optional<PortOpenError> exclusiveUseOverridden(const std::string& device);

// The live program that holds `device` through a lock file (the UUCP convention that terminal programs and
// programs built on Qt's serial port follow), which the device's own open does not refuse.
std::optional<PortHolder> lockFileHolder(const std::string& device);

// The /dev/serial/by-id/ name that points at `device`; empty when there is none.
std::string byIdName(const std::string& device);

}  // namespace host
