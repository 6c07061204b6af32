// Why a port failed, on Windows. A COM port is always for one program at a time, so "access denied"
// nearly always means that another program has it open.
#include "host/serial_device.h"

#include <windows.h>

#include "host/win32/com_port.h"
#include "host/win32/text.h"

namespace host {

namespace {

std::string missingDevice(const std::string& device) {
    return device +
           " does not exist: is the adapter plugged in? 'plcburn ports' lists the serial ports this machine "
           "has; the Device Manager shows each under \"Ports (COM & LPT)\" with its COM number.";
}

std::string inUse(const std::string& device) {
    return device +
           " is in use by another program (a terminal program, the PLC maker's tool, another plcburn): close it and "
           "try again.";
}

std::string explain(const std::string& device, DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return missingDevice(device);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return inUse(device);
        default: return device + ": " + win32::systemMessage(error);
    }
}

// The DOS name of a port ("COM3") when the user typed one, for QueryDosDeviceW.
std::wstring dosName(const std::string& device) {
    std::wstring path = win32::comDevicePath(device);
    constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
    if (path.starts_with(kDevicePrefix)) path.erase(0, kDevicePrefix.size());
    return path;
}

}  // namespace

std::string diagnosePort(const std::string& device) {
    const HANDLE port = CreateFileW(win32::comDevicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) return explain(device, GetLastError());
    DCB state{};
    state.DCBlength = sizeof state;
    const bool serial = GetCommState(port, &state) != 0;
    CloseHandle(port);
    if (!serial) return device + " is not a serial device.";
    return device + " opens, but not for Modbus: another program may have held it for a moment; try again.";
}

// Windows gives nobody a way past another program's open port.
bool exclusiveUseOverridden(const std::string&) { return false; }

// Windows has no stable names beside the COM number.
std::string byIdName(const std::string&) { return {}; }

// Windows keeps a port to one program itself: the open refuses a second.
bool heldByLockFile(const std::string&) { return false; }

// Only whether the name exists: opening a port may raise its modem lines and reset what hangs on it,
// and whether another program has it shows only by opening it.
std::string openRefusal(const std::string& device) {
    const std::wstring name = dosName(device);
    if (name.find(L'\\') != std::wstring::npos) return {};
    wchar_t target[MAX_PATH];
    if (QueryDosDeviceW(name.c_str(), target, MAX_PATH) == 0 && GetLastError() == ERROR_FILE_NOT_FOUND)
        return missingDevice(device);
    return {};
}

}  // namespace host
