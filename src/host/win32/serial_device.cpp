// Why a port failed, on Windows. A COM port is always for one program at a time, so "access denied"
// nearly always means that another program has it open.
#include "host/serial_device.h"

#include <windows.h>

#include "host/win32/com_port.h"
#include "host/win32/text.h"

namespace host {

namespace {

// The DOS name of a port ("COM3") when the user typed one, for QueryDosDeviceW.
std::wstring dosName(const std::string& device) {
    std::wstring path = win32::comDevicePath(device);
    constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
    if (path.starts_with(kDevicePrefix)) path.erase(0, kDevicePrefix.size());
    return path;
}

}  // namespace

PortOpenError describeOpenError(const std::string&, int code) {
    const auto error = static_cast<DWORD>(code);
    PortOpenError described{PortOpenError::Kind::Other, win32::systemMessage(error), std::nullopt, std::nullopt};
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: described.kind = PortOpenError::Kind::Missing; break;
        // Windows tells no holder: a port is for one program at a time, and the second is denied.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: described.kind = PortOpenError::Kind::InUse; break;
        default: break;
    }
    return described;
}

// Windows gives nobody a way past another program's open port.
std::optional<PortOpenError> exclusiveUseOverridden(const std::string&) { return std::nullopt; }

// Windows has no stable names beside the COM number.
std::string byIdName(const std::string&) { return {}; }

// Windows keeps a port to one program itself: the open refuses a second, and no lock file is needed.
std::optional<PortHolder> lockFileHolder(const std::string&) { return std::nullopt; }

// Only whether the name exists: opening a port may raise its modem lines and reset what hangs on it,
// and whether another program has it shows only by opening it.
std::optional<PortOpenError> openRefusal(const std::string& device) {
    const std::wstring name = dosName(device);
    if (name.find(L'\\') != std::wstring::npos) return std::nullopt;
    wchar_t target[MAX_PATH];
    if (QueryDosDeviceW(name.c_str(), target, MAX_PATH) == 0 && GetLastError() == ERROR_FILE_NOT_FOUND)
        return describeOpenError(device, static_cast<int>(ERROR_FILE_NOT_FOUND));
    return std::nullopt;
}

}  // namespace host
