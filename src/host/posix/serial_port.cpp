#include "host/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "host/posix/low_latency.h"
#include "host/serial_device.h"

namespace host {

namespace {

struct BaudRow {
    int baud;
    speed_t speed;
};
// clang-format off
constexpr std::array kBaudRates{
    BaudRow{1200, B1200},   BaudRow{2400, B2400},     BaudRow{4800, B4800},
    BaudRow{9600, B9600},   BaudRow{19200, B19200},   BaudRow{38400, B38400},
    BaudRow{57600, B57600}, BaudRow{115200, B115200}, BaudRow{230400, B230400},
};
// clang-format on

tcflag_t characterSize(int dataBits) {
    switch (dataBits) {
        case 5: return CS5;
        case 6: return CS6;
        case 7: return CS7;
        default: return CS8;
    }
}

int waitMillis(std::chrono::microseconds timeout) {
    if (timeout.count() <= 0) return 0;
    return static_cast<int>((timeout.count() + 999) / 1000);
}

class PosixSerialPort : public SerialPort {
public:
    explicit PosixSerialPort(const posix::DriverFlags& driver) : m_lowLatency(driver) {}
    ~PosixSerialPort() override { close(); }

    bool open(const std::string& name, const SerialLine& line, PortOpenError& error) override;
    bool write(std::span<const std::uint8_t> bytes, std::chrono::microseconds timeout) override;
    ReadStatus read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout, std::size_t& got) override;
    void purge() override {
        if (m_fd >= 0) ::tcflush(m_fd, TCIOFLUSH);
    }
    void interruptWaits() override {
        if (m_interrupt >= 0) ::eventfd_write(m_interrupt, 1);
    }
    void close() override {
        if (m_interrupt >= 0) ::close(m_interrupt);
        m_interrupt = -1;
        if (m_fd < 0) return;
        // The driver keeps its flags after the last close: the next program finds the port as we did.
        m_lowLatency.leave(m_fd);
        // The exclusive mode outlives our descriptor while another holds the terminal open (a
        // pseudo-terminal's other side does, always): without this the next open of it is refused.
        if (m_exclusive) ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
        m_exclusive = false;
    }
    bool isOpen() const override { return m_fd >= 0; }

private:
    // False with errno set, or with `unsupported` naming what the port cannot do.
    bool applyLine(const SerialLine& line, std::string& unsupported);
    // Lets the device go, then says why it would not open: a holder looked for afterwards is not us.
    bool refuse(const std::string& name, int code, PortOpenError& error);
    void raiseModemLines(const SerialLine& line);
    // Waits for `events` on the port, or for an interruption (which stays readable until close: every
    // later wait returns at once). True when the port is ready; `revents` says how.
    bool waitFor(short events, std::chrono::microseconds timeout, short& revents, int& result);

    int m_fd = -1;
    int m_interrupt = -1;  // an eventfd, readable once the waits are interrupted
    bool m_exclusive = false;
    posix::LowLatency m_lowLatency;
};

bool PosixSerialPort::open(const std::string& name, const SerialLine& line, PortOpenError& error) {
    close();
    // Non-blocking: every wait is a poll with its own time-out, so a frozen peer never holds a write.
    m_fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) return refuse(name, errno, error);
    // Another program of ours holding the port is refused here; TIOCEXCL refuses every later open but root's.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) return refuse(name, errno, error);
    std::string unsupported;
    if (!applyLine(line, unsupported)) {
        if (unsupported.empty()) return refuse(name, errno, error);
        close();
        error = {PortOpenError::Kind::Other, unsupported, std::nullopt, std::nullopt};
        return false;
    }
    // A terminal program that took only a lock file is let through by both (and root by TIOCEXCL too);
    // its lock file refuses us: two masters on one line garble each other's frames.
    if (std::optional<PortHolder> holder = lockFileHolder(name)) {
        close();
        error = {PortOpenError::Kind::InUse, {}, std::move(holder), std::nullopt};
        return false;
    }
    m_interrupt = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_interrupt < 0) return refuse(name, errno, error);
    m_exclusive = ::ioctl(m_fd, TIOCEXCL) == 0;
    raiseModemLines(line);
    // Last, once nothing can fail: what it changes, close puts back.
    m_lowLatency.enter(m_fd);
    ::tcflush(m_fd, TCIOFLUSH);
    return true;
}

bool PosixSerialPort::refuse(const std::string& name, int code, PortOpenError& error) {
    close();
    error = describeOpenError(name, code);
    return false;
}

bool PosixSerialPort::applyLine(const SerialLine& line, std::string& unsupported) {
    speed_t speed = 0;
    for (const BaudRow& row : kBaudRates)
        if (row.baud == line.baud) speed = row.speed;
    termios settings{};
    if (speed == 0) {
        unsupported = "baud rate " + std::to_string(line.baud) + " is not supported";
        return false;
    }
    if (::tcgetattr(m_fd, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) return false;
    termios framed = settings;
    framed.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | PARODD);
    framed.c_cflag |= characterSize(line.dataBits);
    if (line.stopBits == 2) framed.c_cflag |= CSTOPB;
    if (line.parity != common::Parity::None) framed.c_cflag |= PARENB;
    if (line.parity == common::Parity::Odd) framed.c_cflag |= PARODD;
    // A pseudo-terminal may refuse the framing; raw mode alone is what it needs to carry the frames.
    return ::tcsetattr(m_fd, TCSANOW, &framed) == 0 || ::tcsetattr(m_fd, TCSANOW, &settings) == 0;
}

// Some adapters power their line driver from DTR and RTS; a pseudo-terminal has neither, and says so.
void PosixSerialPort::raiseModemLines(const SerialLine& line) {
    int lines = 0;
    if (line.raiseDtr) lines |= TIOCM_DTR;
    if (line.raiseRts) lines |= TIOCM_RTS;
    if (lines != 0) ::ioctl(m_fd, TIOCMBIS, &lines);
}

bool PosixSerialPort::write(std::span<const std::uint8_t> bytes, std::chrono::microseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!bytes.empty() && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        short revents = 0;
        int result = 0;
        if (left.count() <= 0 || !waitFor(POLLOUT, left, revents, result) || (revents & (POLLERR | POLLHUP)) != 0)
            return false;
    }
    return bytes.empty();
}

SerialPort::ReadStatus PosixSerialPort::read(std::span<std::uint8_t> buffer, std::chrono::microseconds timeout,
                                             std::size_t& got) {
    got = 0;
    if (m_fd < 0) return ReadStatus::Failed;
    short revents = 0;
    int ready = 0;
    if (!waitFor(POLLIN, timeout, revents, ready)) {
        return ready < 0 && errno != EINTR ? ReadStatus::Failed : ReadStatus::TimedOut;
    }
    const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
    if (n > 0) {
        got = static_cast<std::size_t>(n);
        return ReadStatus::Data;
    }
    // poll said readable, yet nothing came: the device is gone (EIO once a pseudo-terminal's master closes).
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return ReadStatus::TimedOut;
    return ReadStatus::Failed;
}

bool PosixSerialPort::waitFor(short events, std::chrono::microseconds timeout, short& revents, int& result) {
    std::array<pollfd, 2> fds{pollfd{m_fd, events, 0}, pollfd{m_interrupt, POLLIN, 0}};
    result = ::poll(fds.data(), m_interrupt >= 0 ? 2 : 1, waitMillis(timeout));
    revents = fds[0].revents;
    if (result <= 0 || (fds[1].revents & POLLIN) != 0) return false;
    return revents != 0;
}

}  // namespace

std::unique_ptr<SerialPort> makeSerialPort() { return posix::makeSerialPort(posix::systemDriverFlags()); }

std::unique_ptr<SerialPort> posix::makeSerialPort(const DriverFlags& driver) {
    return std::make_unique<PosixSerialPort>(driver);
}

}  // namespace host
