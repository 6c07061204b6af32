// What the operating system says about a serial device, in the user's terms. Everything here is POSIX;
// another system replaces this file and nothing else.
#pragma once

#include <string>

namespace host {

// Why `device` could not be opened, with what to do about it: missing, permission denied (and whether
// joining its group helps), in use by another program (named when its lock file or its descriptors say
// which), not a serial device. Called after the serial layer refused the device, so it always says something.
std::string diagnosePort(const std::string& device);

// Whether another program holds `device` for its exclusive use (TIOCEXCL) although it opens: only root
// passes that flag, and then it would talk over the other program. False without looking for anyone else,
// whom the open itself refuses, and for a device that does not open.
bool exclusiveUseOverridden(const std::string& device);

// Whether another live program holds `device` through a lock file (the UUCP convention terminal programs
// and Qt's serial port follow), which the device's own open would not refuse.
bool heldByLockFile(const std::string& device);

// The /dev/serial/by-id/ name that points at `device`; empty when there is none.
std::string byIdName(const std::string& device);

// Why this user may not open `device`, in the words diagnosePort uses after a refused open: missing,
// permission denied with the remedy, held through its lock file. Empty when nothing stands in the way.
// The device is not opened (an open may raise its modem lines and reset what hangs on it).
std::string openRefusal(const std::string& device);

}  // namespace host
