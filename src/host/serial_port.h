// A serial port as the RTU master uses it: raw bytes, a read that waits at most so long, nothing else.
// posix/serial_port.cpp answers with termios and poll; a Windows build answers with overlapped I/O on
// \\.\COMn, SetCommState (the line's framing), WaitForMultipleObjects (a read that returns as soon as a
// byte is there, or after its time-out) and PurgeComm. Nothing here is shared between threads but
// `interruptWaits`: the port's owner opens it, one thread reads and writes it, the owner interrupts that
// thread's waits when it wants it to end, and closes the port after that thread has ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/parity.h"

namespace host {

struct SerialLine {
    int baud = 38400;
    int dataBits = 8;
    common::Parity parity = common::Parity::Even;
    int stopBits = 1;  // 1 or 2
    bool raiseDtr = true;
    bool raiseRts = true;
};

class SerialPort {
public:
    enum class ReadStatus : std::uint8_t {
        Data,      // at least one byte came
        TimedOut,  // nothing came in time
        Failed,    // the port is gone (an adapter pulled out, the other end of a pseudo-terminal closed)
    };

    virtual ~SerialPort() = default;

    // Opens `name` in raw mode with the line's framing; false with the system's reason in `error`.
    // A device that carries bytes but refuses part of the framing (a pseudo-terminal has no parity,
    // no stop bits and no modem lines) is open all the same: the framing only matters on a wire.
    virtual bool open(const std::string& name, const SerialLine& line, std::string& error) = 0;
    // Writes all of `bytes`, waiting at most `timeout` for room in the driver's buffer.
    virtual bool write(std::span<const std::uint8_t> bytes, std::chrono::microseconds timeout) = 0;
    // Reads what has come into `buffer`, waiting at most `timeout` for the first byte; `got` says how many.
    virtual ReadStatus read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout, std::size_t& got) = 0;
    // Forgets the bytes received and not yet read, and those written and not yet sent.
    virtual void purge() = 0;
    // From any thread: a read or write waiting now returns at once (TimedOut, false), and so does every
    // later one until the port is opened again. The thread that reads the port then needs no slices of
    // waiting to notice that it is being stopped.
    virtual void interruptWaits() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// This system's serial port, closed.
std::unique_ptr<SerialPort> makeSerialPort();

}  // namespace host
