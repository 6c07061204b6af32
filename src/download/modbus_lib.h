// The Modbus master the download and run sequences talk through: eleven calls and one notification.
//
// The library owns the serial port, keeps a queue of register requests and a local copy of every
// register it has read, and tells the link about each exchange with a notification code, on the thread
// that opened it. The sequences only queue requests, plant markers in local copies, and react to
// notifications. RtuMaster (rtu_master.h) is the library on a serial port; the tests script their own.
#pragma once

#include <cstdint>
#include <string>

#include "common/parity.h"
#include "host/serial_port.h"

namespace download {

// Every request goes to this station.
inline constexpr std::uint8_t kStation = 255;

// The notification's event codes.
enum ModbusEvent : int {
    kModbusStarted = 1,   // ignored by the sequences
    kModbusAnswer = 2,    // a request was answered: the local copies are fresh
    kModbusNoAnswer = 3,  // a request went unanswered
    kModbusLinkLost = 4,  // the port failed (an adapter pulled out): nothing more will be answered
};

// What the library notifies: the link (PlcLink), which every front end drives alike.
class ModbusNotifySink {
public:
    virtual ~ModbusNotifySink() = default;
    virtual void onModbusNotify(int code) = 0;
};

// One stop bit or two; the numbers are those the framing carries to the library (0 one, 2 two).
enum class StopBits : std::uint8_t { One = 0, Two = 2 };

// Serial framing as the sequences pass it: the library's 8, 2, 0, 1, 1 is 8 data bits, even parity,
// one stop bit, and the DTR and RTS lines raised while the port is open (some adapters power their
// line driver from them). RtuMaster hands all five to the host's serial port.
struct SerialFraming {
    int dataBits = 8;
    common::Parity parity = common::Parity::Even;
    StopBits stopBits = StopBits::One;
    bool raiseDtr = true;
    bool raiseRts = true;
};

// The library's timing as the sequences have always asked for it, once the port is open (the
// library's 5, 5, 50). RtuMaster takes its gaps from the baud rate instead, and its turnaround
// allowance from the answer time-out (rtu_reply.h).
struct LinkTiming {
    int frameGapMs = 5;        // silence on the line before a request goes out
    int charTimeoutMs = 5;     // a longer silence within an answer ends it
    int answerTimeoutMs = 50;  // how long the first byte of an answer may take
};
inline constexpr LinkTiming kLinkTiming{};

inline constexpr int kLinkBaud = 38400;

class ModbusLib {
public:
    virtual ~ModbusLib() = default;

    // Opens the port; true when it is open. Notifications then go to `sink`.
    virtual bool ModbusInit(ModbusNotifySink* sink, const std::string& portName, const SerialFraming& framing,
                            int baud) = 0;
    // Why the last ModbusInit failed, as the host found it; the link passes it on with its outcome.
    virtual host::PortOpenError ModbusOpenError() const = 0;
    // Called once after each successful ModbusInit, before any request (the sequences pass kLinkTiming).
    virtual void ModbusSetProperty(const LinkTiming& timing) = 0;
    // Closes the port and forgets every queued request; ModbusInit may follow again.
    virtual void ModbusClose() = 0;

    // A read repeated until deleted; each answer refreshes the local copies.
    virtual void ModbusAddReadRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count) = 0;
    // A one-shot write; the values are copied during the call.
    virtual void ModbusAddWriteRegCmd(std::uint8_t station, std::uint16_t first, std::uint16_t count,
                                      const std::uint16_t* values) = 0;
    // A one-shot combined request: writes the values, and refreshes the read registers from its answer.
    virtual void ModbusAddReadWriteRegCmd(std::uint8_t station, std::uint16_t readStart, std::uint16_t readCount,
                                          std::uint16_t writeStart, std::uint16_t writeCount,
                                          const std::uint16_t* values) = 0;
    // Called together, read first: together they empty the queue.
    virtual void ModbusDeleteReadCmd() = 0;
    virtual void ModbusDeleteWriteCmd() = 0;

    // The local copy: the last value read, or the last value set.
    virtual std::uint16_t ModbusGetRegValue(std::uint8_t station, std::uint16_t reg) = 0;
    // Sets the local copy only: the sequences plant markers so that a fresh answer can be told from none.
    virtual void ModbusSetRegValue(std::uint8_t station, std::uint16_t reg, std::uint16_t value) = 0;
};

}  // namespace download
