// Serial port names on Windows. Private to host/win32.
#pragma once

#include <string>

namespace host::win32 {

// The path CreateFileW opens for a port the user names: "COM3" or "com12" become \\.\COM3 and \\.\COM12,
// because only COM1 to COM9 are also plain DOS names; anything else (already \\.\..., a device path) is
// taken as typed.
std::wstring comDevicePath(const std::string& name);

}  // namespace host::win32
