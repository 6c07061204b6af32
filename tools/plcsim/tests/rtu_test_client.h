// Test side of a served line: a hand-framed Modbus RTU master for station 255 (libmodbus 3.1.6
// cannot address that station as a client) and a simulator serving the other end in a thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "plc_simulator.h"
#include "serial_line.h"

namespace plcsim::test {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// How long the client waits for what must come. On a loaded machine a pseudo-terminal has been seen to
// hand bytes over more than a second late; a test that passes never waits this out.
inline constexpr std::chrono::milliseconds kAnswerWait = 5s;

// Requests for station 255, CRC included.
Bytes readRequest(std::uint16_t first, std::uint16_t count);
Bytes writeRegisterRequest(std::uint16_t reg, std::uint16_t value);
Bytes writeRegistersRequest(std::uint16_t first, std::span<const std::uint16_t> values);
Bytes readWriteRequest(std::uint16_t readFirst, std::uint16_t readCount, std::uint16_t writeFirst,
                       std::span<const std::uint16_t> values);
// With the CRC appended; for frames the helpers above cannot express.
Bytes withCrc(Bytes frame);

// Image bytes as page-buffer registers: bytes k and k+1 in one register, byte k in the low half.
std::vector<std::uint16_t> registersOf(std::span<const std::uint8_t> bytes);
// 32-bit values as two registers, low word first.
std::vector<std::uint16_t> split32(std::uint32_t value);

class RtuTestClient {
public:
    explicit RtuTestClient(int fd) : m_fd(fd) {}

    // On an echoing line every exchange first takes back the request, which must come back unchanged.
    void setEchoingLine(bool echoing) { m_echo = echoing; }

    void send(std::span<const std::uint8_t> frame);
    // The next reply, whole or as far as it came, or nothing within `timeout`. A reply ends at the
    // length its header announces, however many pieces it comes in; noise and, with `untilQuiet`, any
    // reply end when the line falls quiet, which takes in everything a damaged reply brought along.
    // Bytes that came after the reply are kept for the next call.
    std::optional<Bytes> receive(std::chrono::milliseconds timeout = kAnswerWait, bool untilQuiet = false);
    // The next `count` bytes, or as many as came within `timeout`.
    Bytes receiveBytes(std::size_t count, std::chrono::milliseconds timeout = kAnswerWait);
    // The next `count` bytes (or as many as came within `timeout`) in the pieces that each read took
    // from the line, for a test of how bytes are grouped on their way.
    std::vector<Bytes> receiveReads(std::size_t count, std::chrono::milliseconds timeout = kAnswerWait);
    // True once the line hangs up (its other end closed) within `timeout`.
    bool hungUp(std::chrono::milliseconds timeout = kAnswerWait);

    std::optional<Bytes> exchange(std::span<const std::uint8_t> request,
                                  std::chrono::milliseconds timeout = kAnswerWait);
    // True when no byte at all (but the echo) arrives for `request` within `wait`.
    bool unanswered(std::span<const std::uint8_t> request, std::chrono::milliseconds wait = 100ms);

    // These expect an intact, non-exception reply and record a test failure otherwise.
    std::vector<std::uint16_t> read(std::uint16_t first, std::uint16_t count);
    void write(std::uint16_t reg, std::uint16_t value);
    void write(std::uint16_t first, std::span<const std::uint16_t> values);
    // fc 23: writes the bytes as registers from `writeFirst` and returns the registers read.
    std::vector<std::uint16_t> writeBlock(std::uint16_t writeFirst, std::span<const std::uint8_t> bytes,
                                          std::uint16_t readFirst, std::uint16_t readCount = 1);
    // Reads `reg` until it shows `value`; returns how many reads showed something else, or
    // nothing when `value` did not show within `maxReads`.
    std::optional<unsigned> pollUntil(std::uint16_t reg, std::uint16_t value, unsigned maxReads = 10);

private:
    using Deadline = std::chrono::steady_clock::time_point;
    // One read from the line into m_received, waiting until `until`; false when nothing came.
    bool readMore(Deadline until);
    Bytes take(std::size_t count);

    int m_fd;
    bool m_echo = false;
    Bytes m_received;  // read from the line, not yet taken
};

// The values of an intact fc 3 or fc 23 reply; empty (with a test failure) for anything else.
std::vector<std::uint16_t> registerValues(const std::optional<Bytes>& reply);

// A simulator on a fresh pseudo-terminal, serving in a thread until stop() or destruction.
class SimulatedPlc {
public:
    explicit SimulatedPlc(const SimulatorConfig& config = {});
    ~SimulatedPlc();
    SimulatedPlc(const SimulatedPlc&) = delete;
    SimulatedPlc& operator=(const SimulatedPlc&) = delete;

    RtuTestClient& client() { return m_client; }
    PlcSimulator& simulator() { return *m_simulator; }
    // Stops serving; the flash may be inspected afterwards.
    const FlashImage& stop();

private:
    PseudoTerminal m_terminal;
    std::unique_ptr<PlcSimulator> m_simulator;
    RtuTestClient m_client;
    std::thread m_server;
};

// A fresh folder, removed with its contents at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

Bytes readFile(const std::filesystem::path& path);

}  // namespace plcsim::test
