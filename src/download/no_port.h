// A ModbusLib without a port, for sessions that only read and translate files: it never opens.
#pragma once

#include "download/modbus_lib.h"

namespace download {

// Every queue call is dropped, and ModbusInit always fails, so openLink reports PortFailed before
// anything is queued.
class NoPort : public ModbusLib {
public:
    bool ModbusInit(ModbusNotifySink*, const std::string&, const SerialFraming&, int) override { return false; }
    host::PortOpenError ModbusOpenError() const override {
        // The Other kind with fixed text and both optional details empty; this is what the link
        // passes on with PortFailed.
        return {host::PortOpenError::Kind::Other, "no serial port here", std::nullopt, std::nullopt};
    }
    void ModbusSetProperty(const LinkTiming&) override {}
    void ModbusClose() override {}
    void ModbusAddReadRegCmd(std::uint8_t, std::uint16_t, std::uint16_t) override {}
    void ModbusAddWriteRegCmd(std::uint8_t, std::uint16_t, std::uint16_t, const std::uint16_t*) override {}
    void ModbusAddReadWriteRegCmd(std::uint8_t, std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t,
                                  const std::uint16_t*) override {}
    void ModbusDeleteReadCmd() override {}
    void ModbusDeleteWriteCmd() override {}
    // Every local copy reads 0, since nothing is ever stored.
    std::uint16_t ModbusGetRegValue(std::uint8_t, std::uint16_t) override { return 0; }
    void ModbusSetRegValue(std::uint8_t, std::uint16_t, std::uint16_t) override {}
};

}  // namespace download
