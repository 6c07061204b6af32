// The serial driver's low-latency mode, asked for while we hold a port. An FTDI adapter hands what it
// received to the PC when 62 bytes have gathered or its latency timer runs out, 16 ms unless lowered;
// a burn is hundreds of requests and answers, and each answer would wait that long. With
// ASYNC_LOW_LATENCY in the driver's flags the ftdi_sio driver runs the timer at 1 ms, and the port's
// own user may set that flag without root. Drivers without the mode (a pseudo-terminal has no serial
// flags at all) are left as they are: the port works the same, only answers may come later.
#pragma once

#include <memory>
#include <optional>

#include "host/serial_port.h"

namespace host::posix {

// ASYNC_LOW_LATENCY of <linux/serial.h>, checked there; kept out of this header so that its users need
// no kernel header.
inline constexpr int kLowLatencyFlag = 1 << 13;

// The driver's serial flags (the `flags` of TIOCGSERIAL's and TIOCSSERIAL's struct serial_struct).
// systemDriverFlags() asks the driver; the tests give their own.
class DriverFlags {
public:
    virtual ~DriverFlags() = default;
    // The flags of the driver behind `fd`; none when it keeps none (a pseudo-terminal: ENOTTY).
    virtual std::optional<int> get(int fd) const = 0;
    // Sets them, leaving the driver's other settings as they are; false when the driver refuses
    // (EINVAL, or EPERM for a flag only root may change).
    virtual bool set(int fd, int flags) const = 0;
};

const DriverFlags& systemDriverFlags();

// Low latency for as long as a port is held, then the driver's flags as they were before.
class LowLatency {
public:
    explicit LowLatency(const DriverFlags& driver) : m_driver(&driver) {}

    // Asks the driver behind `fd` for low latency. One that has no flags, refuses them or is in
    // low-latency mode already is left alone, and then `leave` has nothing to put back.
    void enter(int fd);
    // Puts back the flags that `enter` changed, before the port's descriptor is closed.
    void leave(int fd);

private:
    const DriverFlags* m_driver;
    std::optional<int> m_flagsBefore;  // set only while we hold the driver in a mode we chose
};

// A serial port (closed) whose driver flags go through `driver`, which outlives it.
std::unique_ptr<SerialPort> makeSerialPort(const DriverFlags& driver);

}  // namespace host::posix
