// Our ModbusLib on a serial port of the host room: a Modbus RTU master with one I/O thread per open link.
//
// The thread that calls ModbusInit owns the link. Every call of the interface comes from it; the I/O
// thread sends the queued requests one at a time, reads and classifies each answer (rtu_reply.h), and
// posts the outcome to the owner (OwnerThread). There the outcome refreshes the local copies and is
// notified; only after the notification has been handled does the next request go out, so every step
// of a sequence sees the queue it left behind, and a marker planted after a request was queued is
// never overwritten by an answer that came before the step ended.
//
// Repeats are the caller's: an unanswered request is notified each time (kModbusNoAnswer), and a
// one-shot that is left queued goes out again, one that is deleted does not. The download thus decides
// itself that a program or erase command goes again only after a fresh status read.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "download/link_trace.h"
#include "download/modbus_lib.h"
#include "download/owner_thread.h"
#include "host/serial_port.h"

namespace download {

class RtuMaster : public ModbusLib {
public:
    using PortMaker = std::function<std::unique_ptr<host::SerialPort>()>;

    explicit RtuMaster(OwnerThread& owner, PortMaker makePort = host::makeSerialPort);
    ~RtuMaster() override;
    RtuMaster(const RtuMaster&) = delete;
    RtuMaster& operator=(const RtuMaster&) = delete;

    // These take effect at the next ModbusInit. The trace and the observer run on the owner's thread.
    void setLineOverrides(const LineOverrides& overrides) { m_overrides = overrides; }
    void setTrace(FrameTrace trace) { m_trace = std::move(trace); }
    void setRequestObserver(std::function<void(const ModbusRequest&)> observer) { m_observer = std::move(observer); }
    // How late the answers of the link open now (or last open) came, at the median: from the moment an
    // answer's last byte could have come (its request's last byte, a frame gap, its own time on the line)
    // to the moment it had. Empty before any answer. On the owner's thread.
    std::optional<std::chrono::microseconds> medianAnswerDelay() const;

    bool ModbusInit(ModbusNotifySink* sink, const std::string& portName, const SerialFraming& framing,
                    int baud) override;
    host::PortOpenError ModbusOpenError() const override { return m_openError; }
    // The answer time-out sets the turnaround allowance (rtu_reply.h); the gaps come from the baud rate.
    void ModbusSetProperty(const LinkTiming& timing) override;
    // Stops the I/O thread (its waits on the port are interrupted), then closes the port.
    void ModbusClose() override;

    void ModbusAddReadRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count) override;
    void ModbusAddWriteRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count,
                              const std::uint16_t* values) override;
    void ModbusAddReadWriteRegCmd(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                  std::uint16_t writeStart, std::uint16_t writeCount,
                                  const std::uint16_t* values) override;
    void ModbusDeleteReadCmd() override;
    void ModbusDeleteWriteCmd() override;
    std::uint16_t ModbusGetRegValue(std::uint8_t station, std::uint16_t reg) override;
    void ModbusSetRegValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value) override;

    struct Link;  // one open link: what the owner, the I/O thread and both may touch, each a type of its own

private:
    template <typename Change>
    void changeQueue(Change change);

    OwnerThread& m_owner;
    PortMaker m_makePort;
    LineOverrides m_overrides;
    FrameTrace m_trace;
    std::function<void(const ModbusRequest&)> m_observer;
    host::PortOpenError m_openError;
    std::shared_ptr<Link> m_link;
    std::thread m_thread;
};

}  // namespace download
