// The COM ports Windows knows. Two lists are joined (win32/port_list.h): the present devices of the Ports
// class, as Device Manager lists them, and HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, where every driver that
// makes a COM port enters its name, also the drivers of virtual ports and wine, whose devices SetupAPI
// does not name. A device's port name (COM3) is the PortName value of its device key, beside which an
// FTDI adapter's driver keeps its LatencyTimer; its description is Device Manager's name for it, its maker
// the driver's; the USB ids come from its hardware ids and the serial number from its instance id, or its
// parent's when the port is one function of a composite device (a CDC adapter).
#include <windows.h>
// The Ports class's GUID is defined here, where it is used: no import library carries it.
#include <initguid.h>

#include <cfgmgr32.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "host/serial_ports.h"
#include "host/win32/device_ids.h"
#include "host/win32/port_list.h"
#include "host/win32/text.h"

namespace host {

namespace {

// A string property of the device as it is stored: a REG_MULTI_SZ keeps the '\0' between its strings.
std::wstring deviceProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    DWORD type = 0;
    DWORD size = 0;
    SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type, nullptr, 0, &size);
    if (size == 0) return {};
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type, reinterpret_cast<BYTE*>(text.data()),
                                           size, nullptr) ||
        (type != REG_SZ && type != REG_MULTI_SZ))
        return {};
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

// A name: the first string of the property.
std::string textProperty(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
    return win32::narrow(deviceProperty(devices, device, property).c_str());
}

// A device has several hardware ids (with and without its revision): all of them, one text.
std::string hardwareIds(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    std::wstring ids = deviceProperty(devices, device, SPDRP_HARDWAREID);
    std::replace(ids.begin(), ids.end(), L'\0', L' ');
    return win32::narrow(ids);
}

// What the device's own registry key (its Device Parameters, where the driver reads its settings) says
// of the port.
struct DeviceParameters {
    std::wstring portName;  // empty for a device that is no port (yet)
    std::optional<int> latencyTimerMs;
};

// The FTDI driver's LatencyTimer: a DWORD of milliseconds, which the chip keeps in a byte.
std::optional<int> latencyTimer(HKEY key) {
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExW(key, L"LatencyTimer", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value || value > 255)
        return std::nullopt;
    return static_cast<int>(value);
}

DeviceParameters deviceParameters(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    DeviceParameters parameters;
    const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return parameters;
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
        type == REG_SZ)
        parameters.portName = name;
    parameters.latencyTimerMs = latencyTimer(key);
    RegCloseKey(key);
    return parameters;
}

std::string instanceId(DEVINST instance) {
    wchar_t id[MAX_DEVICE_ID_LEN + 1] = {};
    if (CM_Get_Device_IDW(instance, id, MAX_DEVICE_ID_LEN, 0) != CR_SUCCESS) return {};
    return win32::narrow(id);
}

// The serial number is the USB device's; a composite device's function has none of its own.
std::string serialNumber(const SP_DEVINFO_DATA& device) {
    std::string serial = win32::serialNumberFromInstanceId(instanceId(device.DevInst));
    DEVINST parent = 0;
    if (serial.empty() && CM_Get_Parent(&parent, device.DevInst, 0) == CR_SUCCESS)
        serial = win32::serialNumberFromInstanceId(instanceId(parent));
    return serial;
}

PortInfo describePort(HDEVINFO devices, SP_DEVINFO_DATA& device, const std::string& name,
                      std::optional<int> latencyTimerMs) {
    PortInfo port;
    port.device = name;
    port.latencyTimerMs = latencyTimerMs;
    port.description = win32::withoutPortName(textProperty(devices, device, SPDRP_FRIENDLYNAME), name);
    if (port.description.empty()) port.description = textProperty(devices, device, SPDRP_DEVICEDESC);
    port.manufacturer = textProperty(devices, device, SPDRP_MFG);
    const std::string ids = hardwareIds(devices, device);
    port.vendorId = win32::deviceIdNumber(ids, "VID_");
    port.productId = win32::deviceIdNumber(ids, "PID_");
    port.serialNumber = serialNumber(device);
    return port;
}

std::vector<PortInfo> describedPorts() {
    std::vector<PortInfo> ports;
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return ports;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const DeviceParameters parameters = deviceParameters(devices, device);
        const std::string name = win32::narrow(parameters.portName);
        // Not the printer ports (LPT1), which are in the Ports class too.
        if (win32::isComPortName(name)) ports.push_back(describePort(devices, device, name, parameters.latencyTimerMs));
    }
    SetupDiDestroyDeviceInfoList(devices);
    return ports;
}

// SERIALCOMM's values: a device path (\Device\Serial0, \Device\VCP0) each, whose data is the port's name.
std::vector<std::string> registeredPortNames() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return names;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName, &longestData,
                         nullptr, nullptr) == ERROR_SUCCESS) {
        std::wstring valueName(longestName + 1, L'\0');
        std::wstring data(longestData / sizeof(wchar_t) + 1, L'\0');
        for (DWORD index = 0;; ++index) {
            DWORD nameLength = static_cast<DWORD>(valueName.size());
            DWORD size = static_cast<DWORD>((data.size() - 1) * sizeof(wchar_t));
            DWORD type = 0;
            const LONG status = RegEnumValueW(key, index, valueName.data(), &nameLength, nullptr, &type,
                                              reinterpret_cast<BYTE*>(data.data()), &size);
            if (status == ERROR_MORE_DATA) continue;  // a value entered since the lengths were asked
            if (status != ERROR_SUCCESS) break;       // ERROR_NO_MORE_ITEMS at the end
            if (type != REG_SZ) continue;
            // The data need not end in a NUL of its own.
            const std::wstring_view text(data.data(), size / sizeof(wchar_t));
            names.push_back(win32::narrow(text.substr(0, text.find(L'\0'))));
        }
    }
    RegCloseKey(key);
    return names;
}

}  // namespace

std::vector<PortInfo> listSerialPorts() { return win32::joinPortLists(describedPorts(), registeredPortNames()); }

std::optional<PortInfo> findSerialPort(const std::string& device) {
    const std::string key = win32::portKey(device);
    for (PortInfo& port : listSerialPorts())
        if (win32::portKey(port.device) == key) return std::move(port);
    return std::nullopt;
}

}  // namespace host
