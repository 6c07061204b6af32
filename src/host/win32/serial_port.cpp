// The serial port on Windows: a handle opened for overlapped I/O, so that every wait is ours. A read or a
// write is started, then waited for beside the interrupt's event with WaitForMultipleObjects; at the
// time-out or the interrupt it is cancelled, and waited for until it has ended, because the driver writes
// into its OVERLAPPED and buffer until then. The driver's own time-outs are switched off (COMMTIMEOUTS all
// zero: a read ends when it has what it asked for): a read asks for what has come, or for one byte, which
// ends the wait as the first byte comes. The time-outs COMMTIMEOUTS offer for "return at the first byte"
// (ReadIntervalTimeout and ReadTotalTimeoutMultiplier at MAXDWORD) are not kept by every driver: wine's
// overlapped read on a pseudo-terminal waits with them until its whole buffer is full.
#include "host/serial_port.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "host/serial_device.h"
#include "host/win32/com_port.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// The rates POSIX builds offer too, so a setting means the same on both.
constexpr std::array kBaudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};

// Bytes that have come are read at once; so long is allowed for that even when the caller's time is up
// (wine hands them over asynchronously, after the read has been started).
constexpr DWORD kQueuedReadMillis = 1000;
// A read that ends without a byte, without an error and without our cancelling it is not what a driver
// without time-outs does; a port that does it again and again has gone.
constexpr int kEmptyReadsOfAGonePort = 3;

DWORD waitMillis(std::chrono::microseconds timeout) {
    if (timeout.count() <= 0) return 0;
    return static_cast<DWORD>(std::min<std::chrono::microseconds::rep>((timeout.count() + 999) / 1000, INFINITE - 1));
}

BYTE parityOf(common::Parity parity) {
    switch (parity) {
        case common::Parity::Even: return EVENPARITY;
        case common::Parity::Odd: return ODDPARITY;
        default: return NOPARITY;
    }
}

// How one overlapped read or write ended.
struct Transfer {
    DWORD error = ERROR_SUCCESS;  // ERROR_OPERATION_ABORTED when we cancelled it
    DWORD moved = 0;              // bytes read or written, also by a cancelled one
    bool cancelled = false;       // by us: its time was up or the waits were interrupted
};

class Win32SerialPort : public SerialPort {
public:
    Win32SerialPort()
        : m_interrupt(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Win32SerialPort() override {
        close();
        if (m_interrupt != nullptr) CloseHandle(m_interrupt);
        if (m_done != nullptr) CloseHandle(m_done);
    }
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    bool open(const std::string& name, const SerialLine& line, PortOpenError& error) override;
    bool write(std::span<const std::uint8_t> bytes, std::chrono::microseconds timeout) override;
    ReadStatus read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout, std::size_t& got) override;
    void purge() override {
        if (isOpen()) PurgeComm(m_port, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    }
    // The event is the port object's, from its construction to its destruction, so that the owner may
    // set it at any moment; open() resets it.
    void interruptWaits() override { SetEvent(m_interrupt); }
    void close() override {
        if (isOpen()) CloseHandle(m_port);
        m_port = INVALID_HANDLE_VALUE;
    }
    bool isOpen() const override { return m_port != INVALID_HANDLE_VALUE; }

private:
    void applyLine(const SerialLine& line);
    bool interrupted() const { return WaitForSingleObject(m_interrupt, 0) == WAIT_OBJECT_0; }
    // Bytes received and not yet read; a line error (framing, parity, overrun) is cleared on the way.
    // False when the driver does not answer, with the line errors it reported in `lineErrors` otherwise.
    bool inspect(DWORD& queued, DWORD& lineErrors);
    Transfer transfer(bool reading, std::uint8_t* data, DWORD size, DWORD limitMillis);

    HANDLE m_port = INVALID_HANDLE_VALUE;
    HANDLE m_interrupt;  // manual-reset: set by interruptWaits(), seen by every wait until open() resets it
    HANDLE m_done;       // manual-reset: the one transfer under way has ended
};

bool Win32SerialPort::open(const std::string& name, const SerialLine& line, PortOpenError& error) {
    close();
    bool supported = false;
    for (const int baud : kBaudRates) supported = supported || baud == line.baud;
    if (!supported) {
        error = {PortOpenError::Kind::Other, "baud rate " + std::to_string(line.baud) + " is not supported",
                 std::nullopt, std::nullopt};
        return false;
    }
    if (m_interrupt == nullptr || m_done == nullptr) {
        error = describeOpenError(name, static_cast<int>(ERROR_NOT_ENOUGH_MEMORY));
        return false;
    }
    // No sharing: a second program, or a second plcburn, is refused with ERROR_ACCESS_DENIED.
    m_port = CreateFileW(win32::comDevicePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, nullptr);
    if (m_port == INVALID_HANDLE_VALUE) {
        error = describeOpenError(name, static_cast<int>(GetLastError()));
        return false;
    }
    ResetEvent(m_interrupt);
    SetupComm(m_port, 4096, 4096);
    applyLine(line);
    // No time-outs of the driver's: every wait is bounded by our own.
    COMMTIMEOUTS none{};
    SetCommTimeouts(m_port, &none);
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

bool Win32SerialPort::inspect(DWORD& queued, DWORD& lineErrors) {
    COMSTAT status{};
    lineErrors = 0;
    queued = 0;
    if (ClearCommError(m_port, &lineErrors, &status) == 0) return false;
    queued = status.cbInQue;
    return true;
}

Transfer Win32SerialPort::transfer(bool reading, std::uint8_t* data, DWORD size, DWORD limitMillis) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = m_done;
    ResetEvent(m_done);
    const BOOL finished = reading ? ReadFile(m_port, data, size, nullptr, &overlapped)
                                  : WriteFile(m_port, data, size, nullptr, &overlapped);
    Transfer result;
    if (finished == 0 && GetLastError() != ERROR_IO_PENDING) {
        result.error = GetLastError();
        return result;
    }
    if (finished == 0) {
        const std::array waits{m_done, m_interrupt};
        if (WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, limitMillis) !=
            WAIT_OBJECT_0) {
            CancelIoEx(m_port, &overlapped);
            result.cancelled = true;
        }
    }
    // Waits for the end also of a cancelled transfer: what it moved before the cancel counts.
    if (GetOverlappedResult(m_port, &overlapped, &result.moved, TRUE) == 0) result.error = GetLastError();
    return result;
}

bool Win32SerialPort::write(std::span<const std::uint8_t> bytes, std::chrono::microseconds timeout) {
    if (!isOpen() || interrupted()) return false;
    if (bytes.empty()) return true;
    // WriteFile does not change the bytes; it only takes them through a non-const pointer.
    const Transfer sent =
        transfer(false, const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()), waitMillis(timeout));
    return sent.error == ERROR_SUCCESS && sent.moved == bytes.size();
}

// A port that has gone shows itself by failing the read: ERROR_ACCESS_DENIED, ERROR_BAD_COMMAND or
// ERROR_DEVICE_REMOVED for a USB adapter pulled out, ERROR_BROKEN_PIPE under wine once the other side of
// its pseudo-terminal has closed; or by reads that end empty at once. A driver that aborts a read for a
// line error although fAbortOnError is off is told from one that has gone by ClearCommError, which then
// reports the error and clears it.
SerialPort::ReadStatus Win32SerialPort::read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout,
                                             std::size_t& got) {
    got = 0;
    if (!isOpen()) return ReadStatus::Failed;
    if (buffer.empty()) return ReadStatus::TimedOut;
    const Clock::time_point deadline = Clock::now() + timeout;
    int emptyReads = 0;
    while (!interrupted()) {
        DWORD queued = 0;
        DWORD lineErrors = 0;
        inspect(queued, lineErrors);
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        const DWORD wait = queued > 0 ? std::max(waitMillis(left), kQueuedReadMillis) : waitMillis(left);
        const DWORD ask = std::clamp<DWORD>(queued, 1, static_cast<DWORD>(buffer.size()));
        const Transfer done = transfer(true, buffer.data(), ask, wait);
        if (done.moved > 0) {
            got = done.moved;
            return ReadStatus::Data;
        }
        if (done.cancelled) return ReadStatus::TimedOut;
        if (done.error == ERROR_SUCCESS) {
            if (++emptyReads >= kEmptyReadsOfAGonePort) return ReadStatus::Failed;
        } else if (done.error != ERROR_OPERATION_ABORTED || !inspect(queued, lineErrors) || lineErrors == 0) {
            return ReadStatus::Failed;
        }
        if (Clock::now() >= deadline) return ReadStatus::TimedOut;
    }
    return ReadStatus::TimedOut;
}

}  // namespace

std::unique_ptr<SerialPort> makeSerialPort() { return std::make_unique<Win32SerialPort>(); }

}  // namespace host
