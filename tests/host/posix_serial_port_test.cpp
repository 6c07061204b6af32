// The POSIX serial port on a pseudo-terminal, whose other side the test holds as a PLC's would be held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/event_wait.h"
#include "host/posix/low_latency.h"
#include "host/serial_device.h"
#include "host/serial_port.h"

namespace host {
namespace {

using std::chrono::milliseconds;

// The PLC's side of a pseudo-terminal; the port under test opens the other side by its name.
class PseudoTerminal {
public:
    PseudoTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0) m_name = ::ptsname(m_master);
    }
    ~PseudoTerminal() {
        if (m_master >= 0) ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& name() const { return m_name; }
    int fd() const { return m_master; }

private:
    int m_master = -1;
    std::string m_name;
};

// A port is ours alone while open, and free again once closed, also while the other side stays open:
// a second burn into the same simulated PLC must not be refused as if the first still held it.
TEST(PosixSerialPort, IsExclusiveWhileOpenAndFreeAfterClose) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.name().empty());
    PortOpenError error;
    auto first = makeSerialPort();
    ASSERT_TRUE(first->open(pty.name(), SerialLine{}, error)) << error.systemWords;

    auto second = makeSerialPort();
    EXPECT_FALSE(second->open(pty.name(), SerialLine{}, error)) << "a second holder must be refused";
    EXPECT_EQ(error.kind, PortOpenError::Kind::InUse);
    ASSERT_TRUE(error.holder.has_value()) << "our own lock names its holder";
    EXPECT_EQ(error.holder->pid, static_cast<long>(::getpid()));

    first->close();
    // The exclusive mode goes with the holder: the next program (root included, which it would let
    // through) finds the port free.
    EXPECT_FALSE(exclusiveUseOverridden(pty.name()));
    EXPECT_TRUE(second->open(pty.name(), SerialLine{}, error)) << error.systemWords;
    second->close();
    EXPECT_TRUE(first->open(pty.name(), SerialLine{}, error)) << "reopened by the first holder: " << error.systemWords;
}

// A terminal program that holds the port only through its lock file (the UUCP convention) is not talked over.
TEST(PosixSerialPort, RefusesAPortAnotherLiveProgramHoldsThroughItsLockFile) {
    PseudoTerminal pty;
    std::string name = pty.name().substr(std::string("/dev/").size());
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string lockFile = "/var/lock/LCK.." + name;
    if (::access("/var/lock", W_OK) != 0) GTEST_SKIP() << "/var/lock is not writable here";
    {
        std::FILE* lock = std::fopen(lockFile.c_str(), "w");
        ASSERT_NE(lock, nullptr);
        std::fprintf(lock, "%10d\n", 1);  // init: a program that is alive
        std::fclose(lock);
    }
    PortOpenError error;
    auto port = makeSerialPort();
    EXPECT_FALSE(port->open(pty.name(), SerialLine{}, error));
    EXPECT_EQ(error.kind, PortOpenError::Kind::InUse);
    ASSERT_TRUE(error.holder.has_value()) << "the lock file names its holder";
    EXPECT_EQ(error.holder->pid, 1);
    std::remove(lockFile.c_str());
    EXPECT_TRUE(port->open(pty.name(), SerialLine{}, error)) << "free once the lock file is gone: " << error.systemWords;
}

TEST(PosixSerialPort, CarriesBytesBothWaysAndTimesOutOnSilence) {
    PseudoTerminal pty;
    PortOpenError error;
    auto port = makeSerialPort();
    ASSERT_TRUE(port->open(pty.name(), SerialLine{}, error)) << error.systemWords;

    const std::array<std::uint8_t, 3> request{0xFF, 0x03, 0x01};
    ASSERT_TRUE(port->write(request, milliseconds(100)));
    std::array<std::uint8_t, 8> seen{};
    ASSERT_EQ(::read(pty.fd(), seen.data(), seen.size()), 3);
    EXPECT_EQ(seen[1], 0x03);

    std::array<std::uint8_t, 8> got{};
    std::size_t count = 0;
    EXPECT_EQ(port->read(got, milliseconds(20), count), SerialPort::ReadStatus::TimedOut);
    ASSERT_EQ(::write(pty.fd(), "\x01\x02", 2), 2);
    EXPECT_EQ(port->read(got, milliseconds(500), count), SerialPort::ReadStatus::Data);
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(got[1], 0x02);
}

// A driver's serial flags as the test sets them up; it notes every change the port asks for.
class ScriptedDriverFlags : public posix::DriverFlags {
public:
    std::optional<int> flags;  // none: the driver has no serial flags
    bool refusesChanges = false;
    mutable std::vector<int> changes;  // the flags the port set, in order
    mutable int changedFd = -1;

    std::optional<int> get(int) const override { return flags; }
    bool set(int fd, int newFlags) const override {
        changes.push_back(newFlags);
        changedFd = fd;
        return !refusesChanges;
    }
};

// Low latency while the port is held, and the driver as it was once the port is closed; a driver that
// has no serial flags or refuses the change costs nothing, and fails nothing.
TEST(PosixSerialPort, AsksForLowLatencyWhileHeldAndPutsTheFlagsBack) {
    constexpr int kLow = posix::kLowLatencyFlag;
    constexpr int kOther = 0x0010 | 0x0040;  // flags of the driver's that are none of ours to change
    const struct {
        const char* what;
        std::optional<int> flags;
        bool refusesChanges;
        std::vector<int> setByOpen;
        std::vector<int> setByClose;
    } cases[] = {
        {"timer at its default", 0, false, {kLow}, {0}},
        {"other flags kept", kOther, false, {kOther | kLow}, {kOther}},
        {"low latency already", kOther | kLow, false, {}, {}},
        {"no serial flags (a pseudo-terminal)", std::nullopt, false, {}, {}},
        {"the change refused", kOther, true, {kOther | kLow}, {}},
    };
    for (const auto& c : cases) {
        PseudoTerminal pty;
        ScriptedDriverFlags driver;
        driver.flags = c.flags;
        driver.refusesChanges = c.refusesChanges;
        auto port = posix::makeSerialPort(driver);
        PortOpenError error;
        ASSERT_TRUE(port->open(pty.name(), SerialLine{}, error)) << c.what << ": " << error.systemWords;
        EXPECT_EQ(driver.changes, c.setByOpen) << c.what;
        if (!driver.changes.empty()) {
            EXPECT_GE(driver.changedFd, 0) << c.what;
        }
        driver.changes.clear();
        port->close();
        EXPECT_EQ(driver.changes, c.setByClose) << c.what;
        driver.changes.clear();
        port->close();
        EXPECT_TRUE(driver.changes.empty()) << c.what << ": a second close puts nothing back";
    }
}

// The real calls on a pseudo-terminal: it has no serial flags and says so, and the port opens all the same.
TEST(PosixSerialPort, PseudoTerminalRefusesLowLatencyQuietly) {
    int master = -1;
    int slave = -1;
    std::array<char, 128> name{};
    ASSERT_EQ(::openpty(&master, &slave, name.data(), nullptr, nullptr), 0);
    errno = 0;
    EXPECT_EQ(posix::systemDriverFlags().get(slave), std::nullopt);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_FALSE(posix::systemDriverFlags().set(slave, posix::kLowLatencyFlag));
    ::close(slave);

    auto port = makeSerialPort();
    PortOpenError error;
    EXPECT_TRUE(port->open(name.data(), SerialLine{}, error)) << error.systemWords;
    port->close();
    ::close(master);
}

// The event loop's wake-up: rung from anywhere, seen by the wait, gone once cleared.
TEST(Wakeup, RingWakesTheWaitAndClearEndsIt) {
    Wakeup wakeup;
    const std::array<WaitHandle, 2> handles{kNoWaitHandle, wakeup.handle()};
    EXPECT_EQ(waitForAny(handles, milliseconds(0)), -1);
    wakeup.ring();
    wakeup.ring();
    EXPECT_EQ(waitForAny(handles, milliseconds(1000)), 1);
    wakeup.clear();
    EXPECT_EQ(waitForAny(handles, milliseconds(10)), -1);
}

}  // namespace
}  // namespace host
