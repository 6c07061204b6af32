/*
 * Opens the line the simulator serves and owns the resources it needs. UniqueFd closes its
 * descriptor when it is replaced or destroyed. openPseudoTerminal creates a raw pty pair whose
 * slave path clients open, and openSerialPort configures a real device for non-blocking raw I/O.
 * LineLink points a fixed name at the line and removes that name again on destruction.
 */
#include "serial_line.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace plcsim {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Self-assignment is skipped, because reset would otherwise close the very descriptor it then
    // keeps.
    if (this != &other) reset(std::exchange(other.m_fd, -1));
    return *this;
}

void UniqueFd::reset(int fd) {
    // Only a valid descriptor is closed, so resetting an empty UniqueFd just stores the new value.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

namespace {

std::string failure(const std::string& what) { return what + ": " + std::strerror(errno); }

bool setNonBlocking(int fd) {
    // The current flags are read first so that O_NONBLOCK is added without clearing the others.
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

struct BaudRow {
    unsigned baud;
    speed_t speed;
};
// Only these rates are accepted; any other baud makes openSerialPort fail before the device is
// opened.
constexpr std::array kBaudRates{
    BaudRow{1200, B1200},   BaudRow{2400, B2400},     BaudRow{4800, B4800},
    BaudRow{9600, B9600},   BaudRow{19200, B19200},   BaudRow{38400, B38400},
    BaudRow{57600, B57600}, BaudRow{115200, B115200}, BaudRow{230400, B230400},
};

}  // namespace

std::optional<PseudoTerminal> openPseudoTerminal(std::string& error) {
    int master = -1;
    int slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    // The raw termios is handed to openpty, so neither end echoes or translates bytes.
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        error = failure("openpty");
        return std::nullopt;
    }
    // From here on both descriptors are owned by terminal, so every early return below closes
    // them.
    PseudoTerminal terminal{UniqueFd(master), UniqueFd(slave), {}};
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    std::array<char, 128> name{};
    // Only the master is made non-blocking; the slave descriptor kept open here stays blocking.
    if (::ttyname_r(slave, name.data(), name.size()) != 0 || !setNonBlocking(master)) {
        error = failure("pseudo-terminal");
        return std::nullopt;
    }
    terminal.slavePath = name.data();
    return terminal;
}

UniqueFd openSerialPort(const std::string& device, unsigned baud, common::Parity parity, std::string& error) {
    speed_t speed = 0;
    // speed stays 0 when no row matches, which the check below reports as an unsupported rate.
    for (const BaudRow& row : kBaudRates)
        if (row.baud == baud) speed = row.speed;
    if (speed == 0) {
        error = "baud rate " + std::to_string(baud) + " is not supported on a serial port";
        return {};
    }
    UniqueFd fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    termios settings{};
    if (!fd || ::tcgetattr(fd.get(), &settings) != 0) {
        error = failure(device);
        return {};
    }
    ::cfmakeraw(&settings);
    // CLOCAL makes the port ignore modem control lines; CREAD turns the receiver on.
    settings.c_cflag |= CLOCAL | CREAD;
    // Stop-bit and parity bits are cleared first, so None means 1 stop bit and no parity. Even
    // sets only PARENB, and Odd sets both PARENB and PARODD.
    settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | PARODD);
    if (parity != common::Parity::None) settings.c_cflag |= PARENB;
    if (parity == common::Parity::Odd) settings.c_cflag |= PARODD;
    // With VMIN and VTIME both 0, read returns at once with whatever has arrived, possibly
    // nothing.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0 ||
        ::tcsetattr(fd.get(), TCSANOW, &settings) != 0) {
        error = failure(device);
        return {};
    }
    ::tcflush(fd.get(), TCIOFLUSH);
    return fd;
}

bool LineLink::create(const std::string& target, const std::string& linkPath, std::string& error) {
    struct stat existing {};
    // lstat is used so that the name itself is examined, even when a link points at a line that no
    // longer exists.
    if (::lstat(linkPath.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            error = linkPath + ": exists and is not a symbolic link";
            return false;
        }
        ::unlink(linkPath.c_str());
    }
    if (::symlink(target.c_str(), linkPath.c_str()) != 0) {
        error = failure(linkPath);
        return false;
    }
    m_target = target;
    m_linkPath = linkPath;
    return true;
}

LineLink::~LineLink() {
    if (m_linkPath.empty()) return;
    std::array<char, 256> pointsTo{};
    const ssize_t n = ::readlink(m_linkPath.c_str(), pointsTo.data(), pointsTo.size() - 1);
    // The link is removed only when it still points at the target it was made for, so a link that
    // something else put in its place meanwhile is left alone.
    if (n > 0 && std::string(pointsTo.data(), static_cast<std::size_t>(n)) == m_target) ::unlink(m_linkPath.c_str());
}

}  // namespace plcsim
