// The POSIX serial port on a pseudo-terminal, whose other side the test holds as a PLC's would be held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "host/event_wait.h"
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
    std::string error;
    auto first = makeSerialPort();
    ASSERT_TRUE(first->open(pty.name(), SerialLine{}, error)) << error;

    auto second = makeSerialPort();
    EXPECT_FALSE(second->open(pty.name(), SerialLine{}, error)) << "a second holder must be refused";
    EXPECT_FALSE(error.empty());

    first->close();
    // The exclusive mode goes with the holder: the next program (root included, which it would let
    // through) finds the port free.
    EXPECT_FALSE(exclusiveUseOverridden(pty.name()));
    error.clear();
    EXPECT_TRUE(second->open(pty.name(), SerialLine{}, error)) << error;
    second->close();
    EXPECT_TRUE(first->open(pty.name(), SerialLine{}, error)) << "reopened by the first holder: " << error;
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
    std::string error;
    auto port = makeSerialPort();
    EXPECT_FALSE(port->open(pty.name(), SerialLine{}, error));
    EXPECT_NE(error.find("lock file"), std::string::npos) << error;
    std::remove(lockFile.c_str());
    error.clear();
    EXPECT_TRUE(port->open(pty.name(), SerialLine{}, error)) << "free once the lock file is gone: " << error;
}

TEST(PosixSerialPort, CarriesBytesBothWaysAndTimesOutOnSilence) {
    PseudoTerminal pty;
    std::string error;
    auto port = makeSerialPort();
    ASSERT_TRUE(port->open(pty.name(), SerialLine{}, error)) << error;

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
