// The line the simulator serves: a pseudo-terminal it creates, or a real serial port.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "common/parity.h"

namespace plcsim {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

struct PseudoTerminal {
    UniqueFd master;  // the PLC's end
    // Kept open so that the master does not see a hang-up between two clients' sessions.
    UniqueFd slave;
    std::string slavePath;
};

// Both ends raw (no echo, no line editing), the master non-blocking.
std::optional<PseudoTerminal> openPseudoTerminal(std::string& error);

// Raw, 8 data bits, the given parity and 1 stop bit, non-blocking.
UniqueFd openSerialPort(const std::string& device, unsigned baud, common::Parity parity, std::string& error);

// A symbolic link to the served line, for clients that want a fixed name. Removed on destruction
// unless something else has taken its place meanwhile.
class LineLink {
public:
    LineLink() = default;
    ~LineLink();
    LineLink(const LineLink&) = delete;
    LineLink& operator=(const LineLink&) = delete;

    // Replaces an existing symbolic link of that name, never any other kind of file.
    bool create(const std::string& target, const std::string& linkPath, std::string& error);

private:
    std::string m_target;
    std::string m_linkPath;
};

}  // namespace plcsim
