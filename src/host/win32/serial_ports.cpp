// The COM ports Windows knows: the present devices of the Ports class, as Device Manager lists them.
// Each one's name (COM3) is the PortName value of its device key; its description is Device Manager's
// name for it, its maker the driver's; the USB ids come from its hardware ids and the serial number from
// its instance id, or its parent's when the port is one function of a composite device (a CDC adapter).
#include <windows.h>
// The Ports class's GUID is defined here, where it is used: no import library carries it.
#include <initguid.h>

#include <cfgmgr32.h>
#include <devguid.h>
#include <setupapi.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "host/serial_ports.h"
#include "host/win32/device_ids.h"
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

// The port's name, from the device's own registry key; empty for a device that is no port (yet).
std::wstring portName(HDEVINFO devices, SP_DEVINFO_DATA& device) {
    const HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) return {};
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof(wchar_t);
    DWORD type = 0;
    const LONG status = RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::wstring(name) : std::wstring();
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

PortInfo describePort(HDEVINFO devices, SP_DEVINFO_DATA& device, const std::string& name) {
    PortInfo port;
    port.device = name;
    port.description = win32::withoutPortName(textProperty(devices, device, SPDRP_FRIENDLYNAME), name);
    if (port.description.empty()) port.description = textProperty(devices, device, SPDRP_DEVICEDESC);
    port.manufacturer = textProperty(devices, device, SPDRP_MFG);
    const std::string ids = hardwareIds(devices, device);
    port.vendorId = win32::deviceIdNumber(ids, "VID_");
    port.productId = win32::deviceIdNumber(ids, "PID_");
    port.serialNumber = serialNumber(device);
    return port;
}

bool isComPort(std::string_view name) {
    return name.size() > 3 && std::equal(name.begin(), name.begin() + 3, "COM", [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
           });
}

// COM3 and \\.\com3 are one port.
std::string portKey(std::string_view name) {
    if (name.starts_with("\\\\.\\")) name.remove_prefix(4);
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return std::toupper(static_cast<unsigned char>(c)); });
    return key;
}

}  // namespace

// In the order of their numbers: COM3 before COM10.
std::vector<PortInfo> listSerialPorts() {
    std::vector<PortInfo> ports;
    const HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE) return ports;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        const std::string name = win32::narrow(portName(devices, device));
        if (isComPort(name)) ports.push_back(describePort(devices, device, name));  // not the printer ports (LPT1)
    }
    SetupDiDestroyDeviceInfoList(devices);
    std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) {
        return a.device.size() != b.device.size() ? a.device.size() < b.device.size() : a.device < b.device;
    });
    return ports;
}

std::optional<PortInfo> findSerialPort(const std::string& device) {
    const std::string key = portKey(device);
    for (PortInfo& port : listSerialPorts())
        if (portKey(port.device) == key) return std::move(port);
    return std::nullopt;
}

}  // namespace host
