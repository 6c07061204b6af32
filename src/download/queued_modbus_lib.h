// The part of a ModbusLib that does not depend on how frames travel: requests wait in a RequestQueue,
// answers refresh its local copies. The fuzz targets put a PLC of their own behind it; the RTU master
// keeps its queue under the lock its I/O thread shares.
#pragma once

#include "download/modbus_lib.h"
#include "download/request_queue.h"

namespace download {

class QueuedModbusLib : public ModbusLib {
public:
    void ModbusAddReadRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count) override {
        m_queue.addRead(station, first, count);
        requestQueued();
    }
    void ModbusAddWriteRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count,
                              const std::uint16_t* values) override {
        m_queue.addWrite(station, first, {values, count});
        requestQueued();
    }
    void ModbusAddReadWriteRegCmd(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                  std::uint16_t writeStart, std::uint16_t writeCount,
                                  const std::uint16_t* values) override {
        m_queue.addReadWrite(station, readStart, readCount, writeStart, {values, writeCount});
        requestQueued();
    }
    void ModbusDeleteReadCmd() override { m_queue.deleteReads(); }
    void ModbusDeleteWriteCmd() override { m_queue.deleteWrites(); }
    std::uint16_t ModbusGetRegValue(std::uint8_t station, std::uint16_t reg) override {
        return m_queue.localValue(station, reg);
    }
    void ModbusSetRegValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value) override {
        m_queue.setLocalValue(station, reg, value);
    }

protected:
    // After each request is queued: the transport decides when it goes out.
    virtual void requestQueued() {}

    RequestQueue m_queue;
};

}  // namespace download
