// What a COM port's device names on Windows say of the USB adapter behind it, from ids as Windows
// writes them for the common adapters.
#include "host/win32/device_ids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace host::win32 {
namespace {

TEST(DeviceIds, UsbIdsFromAHardwareId) {
    const struct {
        const char* ids;
        std::optional<std::uint16_t> vendor;
        std::optional<std::uint16_t> product;
    } cases[] = {
        {"USB\\VID_0403&PID_6001&REV_0600 USB\\VID_0403&PID_6001", 0x0403, 0x6001},
        {"FTDIBUS\\COMPORT&VID_0403&PID_6015", 0x0403, 0x6015},
        {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", 0x0403, 0x6001},
        {"USB\\Vid_1a86&Pid_7523&Rev_0264", 0x1a86, 0x7523},          // as some drivers write it
        {"USB\\VID_2E8A&PID_000A&MI_00", 0x2e8a, 0x000a},             // one function of a composite device
        {"ACPI\\PNP0501 *PNP0501", std::nullopt, std::nullopt},      // the mainboard's UART
        {"USB\\VID_04G3&PID_60", std::nullopt, std::nullopt},        // not four hex digits
        {"USB\\VID_XYZ0&VID_0403&PID_6001", 0x0403, 0x6001},         // the first that is a number
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceIdNumber(c.ids, "VID_"), c.vendor) << c.ids;
        EXPECT_EQ(deviceIdNumber(c.ids, "PID_"), c.product) << c.ids;
    }
}

TEST(DeviceIds, SerialNumberFromAnInstanceId) {
    const struct {
        const char* id;
        const char* serial;
    } cases[] = {
        {"USB\\VID_0403&PID_6001\\A50285BI", "A50285BI"},
        {"FTDIBUS\\VID_0403+PID_6001+A50285BIA\\0000", "A50285BI"},  // FTDI's driver adds the port's letter
        {"FTDIBUS\\VID_0403+PID_6010+FT4ZXB1B\\0000", "FT4ZXB1"},    // the second port of a two-port chip
        {"USB\\VID_1A86&PID_7523\\5&2C2A2F1B&0&2", ""},              // made up by Windows: the adapter has none
        {"USB\\VID_2E8A&PID_000A&MI_00\\6&1D1A1B1C&0&0000", ""},     // the function; its parent has the number
        {"ACPI\\PNP0501\\1", ""},
        {"FTDIBUS\\VID_0403+PID_6001\\0000", ""},
        {"USB", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(serialNumberFromInstanceId(c.id), c.serial) << c.id;
}

TEST(DeviceIds, DescriptionWithoutThePortName) {
    EXPECT_EQ(withoutPortName("USB Serial Port (COM3)", "COM3"), "USB Serial Port");
    EXPECT_EQ(withoutPortName("USB-SERIAL CH340 (COM12)", "COM12"), "USB-SERIAL CH340");
    EXPECT_EQ(withoutPortName("Communications Port (COM1)", "COM3"), "Communications Port (COM1)");
    EXPECT_EQ(withoutPortName("USB Serial Device", "COM4"), "USB Serial Device");
}

}  // namespace
}  // namespace host::win32
