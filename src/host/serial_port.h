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
#include <optional>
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

// A program that holds a port, as far as the system tells: its process id (0 when unknown) and its name
// (empty when unknown).
struct PortHolder {
    long pid = 0;
    std::string program;
};

// What keeps this user out of a device: its permissions, and who can lift them.
struct PortAccess {
    enum class Remedy : std::uint8_t {
        JoinGroup,               // the device's group may read and write it: the user joins that group
        OwnerMayChangeMode,      // the user owns it, but its permissions forbid reading and writing
        AdministratorMustGrant,  // no group may read and write it: only an administrator can change that
    };
    Remedy remedy = Remedy::JoinGroup;
    std::string group;        // JoinGroup: the group to join
    std::string permissions;  // as 'ls -l' shows them (crw-rw---- root:dialout); empty when unknown
};

// Why a port would not open, as the host found it: the kind the remedy depends on, the system's own
// words, and what the host learnt besides about who holds the port or what keeps the user out. It is
// worded for the user in one place above the host (session/port_failure.h).
struct PortOpenError {
    enum class Kind : std::uint8_t {
        Missing,       // no such device: an adapter unplugged, a name mistyped
        AccessDenied,  // the device is there, but this user may not open it
        InUse,         // another program holds it
        NotSerial,     // it opens, but it is no serial port
        Other,         // anything else: the system's words say what
    };
    Kind kind = Kind::Other;
    std::string systemWords;           // the system's own text (strerror, FormatMessage); may be empty
    std::optional<PortHolder> holder;  // InUse: who holds it, when the system tells
    std::optional<PortAccess> access;  // AccessDenied: what keeps the user out, when the system tells
};

class SerialPort {
public:
    enum class ReadStatus : std::uint8_t {
        Data,      // at least one byte came
        TimedOut,  // nothing came in time
        Failed,    // the port is gone (an adapter pulled out, the other end of a pseudo-terminal closed)
    };

    virtual ~SerialPort() = default;

    // Opens `name` in raw mode with the line's framing; false with the reason in `error`.
    // A device that carries bytes but refuses part of the framing (a pseudo-terminal has no parity,
    // no stop bits and no modem lines) is open all the same: the framing only matters on a wire.
    virtual bool open(const std::string& name, const SerialLine& line, PortOpenError& error) = 0;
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
