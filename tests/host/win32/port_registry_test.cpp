// The port list as Windows' registry makes it, under wine in a prefix of this test's own
// (run_in_own_prefix.sh): the test enters adapters into the Ports class as their drivers would (an
// FTDI adapter with its LatencyTimer beside its PortName, a CH340 without one, a printer port) and names
// into HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, as drivers of real and virtual ports do, then lists them.
// It writes the machine's registry, so it runs only where PLCBURN_OWN_PREFIX says the prefix is a
// throw-away copy.
#include <windows.h>
// The Ports class's GUID is defined here, where it is used.
#include <initguid.h>

#include <devguid.h>
#include <setupapi.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/serial_ports.h"

namespace host {
namespace {

// A value in a device's Device Parameters, where its driver keeps its settings.
struct Parameter {
    const wchar_t* name;
    DWORD type;
    std::wstring text;  // for REG_SZ
    DWORD number = 0;   // for REG_DWORD
};

// A device of the Ports class as its driver enters it.
struct Device {
    const wchar_t* instanceId;
    std::wstring hardwareIds;  // REG_MULTI_SZ: strings with a NUL after each
    const wchar_t* friendlyName;
    const wchar_t* maker;
    std::vector<Parameter> parameters;
};

// clang-format off
const Device kDevices[] = {
    {L"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", std::wstring(L"FTDIBUS\\COMPORT&VID_0403&PID_6001\0", 34),
     L"USB Serial Port (COM7)", L"FTDI",
     {{L"PortName", REG_SZ, L"COM7"}, {L"LatencyTimer", REG_DWORD, {}, 2}}},
    {L"FTDIBUS\\VID_0403+PID_6015+DK0ABCDEA\\0000", std::wstring(L"FTDIBUS\\COMPORT&VID_0403&PID_6015\0", 34),
     L"USB Serial Port (COM12)", L"FTDI",
     {{L"PortName", REG_SZ, L"COM12"}, {L"LatencyTimer", REG_DWORD, {}, 16}}},
    {L"USB\\VID_1A86&PID_7523\\5&2C2A2F1B&0&2", std::wstring(L"USB\\VID_1A86&PID_7523&REV_0264\0USB\\VID_1A86&PID_7523\0", 52),
     L"USB-SERIAL CH340 (COM10)", L"wch.cn",
     {{L"PortName", REG_SZ, L"COM10"}}},
    // A driver's setting that is no latency timer in milliseconds is not taken for one.
    {L"FTDIBUS\\VID_0403+PID_6001+BADVALUEA\\0000", std::wstring(L"FTDIBUS\\COMPORT&VID_0403&PID_6001\0", 34),
     L"USB Serial Port (COM4)", L"FTDI",
     {{L"PortName", REG_SZ, L"COM4"}, {L"LatencyTimer", REG_SZ, L"2"}}},
    {L"ACPI\\PNP0401\\1", std::wstring(L"ACPI\\PNP0401\0", 13), L"Printer Port (LPT1)", L"(Standard port types)",
     {{L"PortName", REG_SZ, L"LPT1"}}},
};

// SERIALCOMM: the device each driver made, and the port's name. The FTDI adapter's name in another case
// is still the one port; COM2 is a virtual port that no device of the Ports class stands for.
const std::pair<const wchar_t*, const wchar_t*> kSerialComm[] = {
    {L"\\Device\\Serial0", L"COM1"}, {L"\\Device\\VCP0", L"com7"}, {L"\\Device\\VCP1", L"COM12"},
    {L"\\Device\\com0com10", L"COM2"}, {L"\\Device\\Serial1", L"COM4"},
};
// clang-format on

// Everything a listed port carries, on one line, so that a difference reads as text.
std::string shown(const PortInfo& port) {
    const auto id = [](const std::optional<std::uint16_t>& value) {
        char text[8];
        std::snprintf(text, sizeof text, "%04x", value.value_or(0));
        return value ? std::string(text) : std::string("-");
    };
    return port.device + " '" + port.description + "' by '" + port.manufacturer + "' serial '" + port.serialNumber +
           "' " + id(port.vendorId) + ":" + id(port.productId) + " latency " +
           (port.latencyTimerMs ? std::to_string(*port.latencyTimerMs) + " ms" : "-") +
           (port.byId.empty() ? "" : " by-id " + port.byId);
}

std::vector<std::string> shown(const std::vector<PortInfo>& ports) {
    std::vector<std::string> lines;
    for (const PortInfo& port : ports) lines.push_back(shown(port));
    return lines;
}

bool setProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property, const std::wstring& text) {
    const std::wstring stored = text + L'\0';
    return SetupDiSetDeviceRegistryPropertyW(set, &device, property, reinterpret_cast<const BYTE*>(stored.data()),
                                             static_cast<DWORD>(stored.size() * sizeof(wchar_t))) != 0;
}

bool setValue(HKEY key, const Parameter& value) {
    const std::wstring stored = value.text + L'\0';
    return value.type == REG_DWORD
               ? RegSetValueExW(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.number),
                                sizeof value.number) == ERROR_SUCCESS
               : RegSetValueExW(key, value.name, 0, value.type, reinterpret_cast<const BYTE*>(stored.data()),
                                static_cast<DWORD>(stored.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Enters the device into the Ports class with its properties and Device Parameters.
void enter(const Device& entry) {
    const HDEVINFO set = SetupDiCreateDeviceInfoList(&GUID_DEVCLASS_PORTS, nullptr);
    ASSERT_NE(set, INVALID_HANDLE_VALUE);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    ASSERT_TRUE(SetupDiCreateDeviceInfoW(set, entry.instanceId, &GUID_DEVCLASS_PORTS, nullptr, nullptr, 0, &device))
        << GetLastError();
    const std::wstring ids = entry.hardwareIds + L'\0';
    EXPECT_TRUE(SetupDiSetDeviceRegistryPropertyW(set, &device, SPDRP_HARDWAREID, reinterpret_cast<const BYTE*>(ids.data()),
                                                  static_cast<DWORD>(ids.size() * sizeof(wchar_t))));
    EXPECT_TRUE(setProperty(set, device, SPDRP_FRIENDLYNAME, entry.friendlyName));
    EXPECT_TRUE(setProperty(set, device, SPDRP_MFG, entry.maker));
    ASSERT_TRUE(SetupDiRegisterDeviceInfo(set, &device, 0, nullptr, nullptr, nullptr)) << GetLastError();
    const HKEY key = SetupDiCreateDevRegKeyW(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
    ASSERT_NE(key, INVALID_HANDLE_VALUE) << GetLastError();
    for (const Parameter& value : entry.parameters) EXPECT_TRUE(setValue(key, value));
    RegCloseKey(key);
    SetupDiDestroyDeviceInfoList(set);
}

bool ownPrefix() {
    const char* own = std::getenv("PLCBURN_OWN_PREFIX");
    return own != nullptr && *own != '\0';
}

class PortRegistry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!ownPrefix()) return;
        // The copy's SERIALCOMM holds what wine found on this machine (/dev/ttyS0 and others): only the
        // test's entries stay.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, 0,
                                  KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        wchar_t name[256];
        for (DWORD length = 256; RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
             length = 256)
            ASSERT_EQ(RegDeleteValueW(key, name), ERROR_SUCCESS);
        for (const auto& [path, port] : kSerialComm) ASSERT_TRUE(setValue(key, {path, REG_SZ, port}));
        RegCloseKey(key);
        for (const Device& device : kDevices) ASSERT_NO_FATAL_FAILURE(enter(device));
    }
    void SetUp() override {
        if (!ownPrefix())
            GTEST_SKIP() << "writes the machine's registry: run_in_own_prefix.sh runs it in a copy of the wine prefix";
    }
};

TEST_F(PortRegistry, ListsEveryPortOnceWithWhatItsDeviceSays) {
    const std::vector<std::string> expected = {
        "COM1 '' by '' serial '' -:- latency -",
        "COM2 '' by '' serial '' -:- latency -",
        "COM4 'USB Serial Port' by 'FTDI' serial 'BADVALUE' 0403:6001 latency -",
        "COM7 'USB Serial Port' by 'FTDI' serial 'A50285BI' 0403:6001 latency 2 ms",
        "COM10 'USB-SERIAL CH340' by 'wch.cn' serial '' 1a86:7523 latency -",
        "COM12 'USB Serial Port' by 'FTDI' serial 'DK0ABCDE' 0403:6015 latency 16 ms",
    };
    EXPECT_EQ(shown(listSerialPorts()), expected);
}

TEST_F(PortRegistry, FindsAPortByAnyOfItsNames) {
    const struct {
        const char* typed;
        const char* found;  // null: none
    } cases[] = {
        {"COM7", "COM7"}, {"com7", "COM7"}, {"\\\\.\\COM10", "COM10"}, {"com2", "COM2"}, {"COM3", nullptr}, {"LPT1", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<PortInfo> port = findSerialPort(c.typed);
        EXPECT_EQ(port.has_value(), c.found != nullptr) << c.typed;
        if (port && c.found != nullptr) {
            EXPECT_EQ(port->device, c.found) << c.typed;
        }
    }
    EXPECT_EQ(findSerialPort("COM7")->latencyTimerMs, 2);
}

}  // namespace
}  // namespace host
