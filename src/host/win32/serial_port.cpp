// The serial port on Windows: a handle opened without overlapping, whose reads and writes wait as long as
// COMMTIMEOUTS say. The time-outs are set again only when a call asks for another one.
#include "host/serial_port.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <chrono>

#include "host/win32/com_port.h"
#include "host/win32/text.h"

namespace host {

namespace {

// The rates POSIX builds offer too, so a setting means the same on both.
constexpr std::array kBaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

constexpr DWORD kReadSliceMillis = 1;

DWORD waitMillis(std::chrono::microseconds timeout) {
    if (timeout.count() <= 0) return 0;
    return static_cast<DWORD>((timeout.count() + 999) / 1000);
}

BYTE parityOf(common::Parity parity) {
    switch (parity) {
        case common::Parity::Even: return EVENPARITY;
        case common::Parity::Odd: return ODDPARITY;
        default: return NOPARITY;
    }
}

class Win32SerialPort : public SerialPort {
public:
    ~Win32SerialPort() override { close(); }

    bool open(const std::string& name, const SerialLine& line, std::string& error) override;
    bool write(std::span<const std::uint8_t> bytes, std::chrono::microseconds timeout) override;
    ReadStatus read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout, std::size_t& got) override;
    void purge() override {
        if (isOpen()) PurgeComm(m_port, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    }
    void interruptWaits() override { m_interrupted = true; }
    void close() override {
        if (isOpen()) CloseHandle(m_port);
        m_port = INVALID_HANDLE_VALUE;
    }
    bool isOpen() const override { return m_port != INVALID_HANDLE_VALUE; }

private:
    void applyLine(const SerialLine& line);
    bool setTimeouts(DWORD readMillis, DWORD writeMillis);

    HANDLE m_port = INVALID_HANDLE_VALUE;
    COMMTIMEOUTS m_timeouts{};
    bool m_timeoutsSet = false;
    std::atomic<bool> m_interrupted{false};  // looked at between the read's slices
};

bool Win32SerialPort::open(const std::string& name, const SerialLine& line, std::string& error) {
    close();
    bool supported = false;
    for (const int baud : kBaudRates) supported = supported || baud == line.baud;
    if (!supported) {
        error = "baud rate " + std::to_string(line.baud) + " is not supported";
        return false;
    }
    // No sharing: a second program, or a second plcburn, is refused with ERROR_ACCESS_DENIED.
    m_port = CreateFileW(win32::comDevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    if (m_port == INVALID_HANDLE_VALUE) {
        error = name + ": " + win32::systemMessage(GetLastError());
        return false;
    }
    m_timeoutsSet = false;
    m_interrupted = false;
    SetupComm(m_port, 4096, 4096);
    applyLine(line);
    purge();
    return true;
}

// A device that carries bytes but refuses the framing is open all the same, as the POSIX port keeps a
// pseudo-terminal that refuses parity: wine maps a COM port onto a Linux pseudo-terminal, and there
// SetCommState fails with ERROR_INVALID_PARAMETER from the second open of the same terminal on, while
// the data still flows. The framing only matters on a wire, where a real port accepts what we ask
// (the rate was checked above). Some drivers and wine have no modem lines (ERROR_INVALID_FUNCTION):
// adapters that power their line driver from DTR and RTS have them.
void Win32SerialPort::applyLine(const SerialLine& line) {
    DCB state{};
    state.DCBlength = sizeof state;
    if (GetCommState(m_port, &state) != 0) {
        state.BaudRate = static_cast<DWORD>(line.baud);
        state.ByteSize = static_cast<BYTE>(line.dataBits);
        state.Parity = parityOf(line.parity);
        state.fParity = line.parity != common::Parity::None;
        state.StopBits = line.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
        state.fBinary = TRUE;
        state.fOutxCtsFlow = FALSE;
        state.fOutxDsrFlow = FALSE;
        state.fDsrSensitivity = FALSE;
        state.fOutX = FALSE;
        state.fInX = FALSE;
        state.fNull = FALSE;
        state.fAbortOnError = FALSE;  // a parity error must not stop every later read until cleared
        state.fDtrControl = line.raiseDtr ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
        state.fRtsControl = line.raiseRts ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
        SetCommState(m_port, &state);
    }
    if (line.raiseDtr) EscapeCommFunction(m_port, SETDTR);
    if (line.raiseRts) EscapeCommFunction(m_port, SETRTS);
}

// ReadIntervalTimeout and ReadTotalTimeoutMultiplier at MAXDWORD with a constant: a read returns at once
// with what is there, else as soon as a byte comes, else after the constant. Zero returns at once.
bool Win32SerialPort::setTimeouts(DWORD readMillis, DWORD writeMillis) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = readMillis == 0 ? 0 : MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = readMillis;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    // Zero would be no limit at all for a write.
    timeouts.WriteTotalTimeoutConstant = writeMillis == 0 ? 1 : writeMillis;
    const bool same = m_timeoutsSet && timeouts.ReadTotalTimeoutConstant == m_timeouts.ReadTotalTimeoutConstant &&
                      timeouts.WriteTotalTimeoutConstant == m_timeouts.WriteTotalTimeoutConstant;
    if (same) return true;
    if (SetCommTimeouts(m_port, &timeouts) == 0) return false;
    m_timeouts = timeouts;
    m_timeoutsSet = true;
    return true;
}

bool Win32SerialPort::write(std::span<const std::uint8_t> bytes, std::chrono::microseconds timeout) {
    if (!isOpen()) return false;
    const DWORD readMillis = m_timeoutsSet ? m_timeouts.ReadTotalTimeoutConstant : 0;
    if (!setTimeouts(readMillis, waitMillis(timeout))) return false;
    DWORD written = 0;
    if (WriteFile(m_port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) == 0) return false;
    return written == bytes.size();
}

SerialPort::ReadStatus Win32SerialPort::read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout,
                                             std::size_t& got) {
    got = 0;
    if (!isOpen()) return ReadStatus::Failed;
    // The wait goes in slices of a millisecond, each a ReadFile that returns at the first byte: the
    // time-outs then stay as they are from one call to the next (setting them is a trip into the
    // driver), and a driver that answers only at the end of a read's time-out (wine's, on a
    // pseudo-terminal) keeps the answer waiting a millisecond at most.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const DWORD writeMillis = m_timeoutsSet ? m_timeouts.WriteTotalTimeoutConstant : 1000;
    if (!setTimeouts(timeout.count() > 0 ? kReadSliceMillis : 0, writeMillis)) return ReadStatus::Failed;
    while (true) {
        DWORD n = 0;
        // A pulled USB adapter, or the other end of wine's pseudo-terminal closed, fails the read itself.
        if (ReadFile(m_port, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) == 0) {
            DWORD errors = 0;
            // A line error (framing, overrun) stops nothing but this read: clear it and read on.
            if (GetLastError() == ERROR_OPERATION_ABORTED && ClearCommError(m_port, &errors, nullptr) != 0)
                return ReadStatus::TimedOut;
            return ReadStatus::Failed;
        }
        got = n;
        if (n > 0) return ReadStatus::Data;
        if (m_interrupted || std::chrono::steady_clock::now() >= deadline) return ReadStatus::TimedOut;
    }
}

}  // namespace

std::unique_ptr<SerialPort> makeSerialPort() { return std::make_unique<Win32SerialPort>(); }

}  // namespace host
