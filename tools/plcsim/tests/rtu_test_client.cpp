/*
 * Builds Modbus RTU requests for station 255 with their CRC and runs the client side of a
 * pseudo-terminal. RtuTestClient reads the line into m_received through readMore, and receive,
 * receiveBytes and receiveReads cut pieces from that buffer with take, so bytes beyond one reply
 * wait for the next call. exchange sends a request, takes back the echo when the line echoes, and
 * receives the reply; read, write, writeBlock and pollUntil check those replies and record test
 * failures. SimulatedPlc serves the master end in a thread while the client uses the slave end.
 * ScratchDir and readFile support file checks.
 */
#include "rtu_test_client.h"

#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "rtu_framing.h"

namespace plcsim::test {

namespace {

// Modbus puts register words on the wire high byte first.
void putWord(Bytes& frame, std::uint16_t value) {
    frame.push_back(static_cast<std::uint8_t>(value >> 8));
    frame.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// How long a reply is from its first bytes, or 0 when they do not say (noise).
std::size_t replyLength(const Bytes& head) {
    if (head.size() < 2) return 0;
    // An exception reply has a set high bit and is station, function, code and 2 CRC bytes.
    if (head[1] & 0x80) return 5;
    switch (head[1]) {
        case 3:
        case 23:
            // The byte count at index 2 decides the length, so 2 registers give 3 + 4 + 2 = 9
            // bytes.
            return head.size() < 3 ? 0 : 3u + head[2] + 2u;
        case 6:
        case 16:
            // Write replies are always station, function, 4 bytes and CRC.
            return 8;
        default:
            return 0;
    }
}

// A reply that has started is complete once the line stays quiet this long.
constexpr std::chrono::milliseconds kQuietEnd{30};

}  // namespace

Bytes withCrc(Bytes frame) {
    appendCrc(frame);
    return frame;
}

Bytes readRequest(std::uint16_t first, std::uint16_t count) {
    Bytes frame{kStation, 3};
    putWord(frame, first);
    putWord(frame, count);
    return withCrc(frame);
}

Bytes writeRegisterRequest(std::uint16_t reg, std::uint16_t value) {
    Bytes frame{kStation, 6};
    putWord(frame, reg);
    putWord(frame, value);
    return withCrc(frame);
}

Bytes writeRegistersRequest(std::uint16_t first, std::span<const std::uint16_t> values) {
    Bytes frame{kStation, 16};
    putWord(frame, first);
    putWord(frame, static_cast<std::uint16_t>(values.size()));
    frame.push_back(static_cast<std::uint8_t>(values.size() * 2));
    for (const std::uint16_t value : values) putWord(frame, value);
    return withCrc(frame);
}

Bytes readWriteRequest(std::uint16_t readFirst, std::uint16_t readCount, std::uint16_t writeFirst,
                       std::span<const std::uint16_t> values) {
    Bytes frame{kStation, 23};
    putWord(frame, readFirst);
    putWord(frame, readCount);
    putWord(frame, writeFirst);
    putWord(frame, static_cast<std::uint16_t>(values.size()));
    frame.push_back(static_cast<std::uint8_t>(values.size() * 2));
    for (const std::uint16_t value : values) putWord(frame, value);
    return withCrc(frame);
}

std::vector<std::uint16_t> registersOf(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint16_t> registers;
    // Pairs bytes low byte first, so {0x34, 0x12} becomes 0x1234; an odd last byte is left out.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        registers.push_back(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
    return registers;
}

std::vector<std::uint16_t> split32(std::uint32_t value) {
    // For example 0x00012345 becomes {0x2345, 0x0001}.
    return {static_cast<std::uint16_t>(value & 0xFFFF), static_cast<std::uint16_t>(value >> 16)};
}

void RtuTestClient::send(std::span<const std::uint8_t> frame) {
    // A short or failed write records a fatal failure and ends this call.
    ASSERT_EQ(::write(m_fd, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
}

bool RtuTestClient::readMore(Deadline until) {
    // Rounding up means a remainder under a millisecond still polls for 1 ms instead of ending at
    // once.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd in{m_fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) return false;
    std::uint8_t chunk[512];
    const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    // At most 512 bytes come in per call, so a long reply may need several calls.
    m_received.insert(m_received.end(), chunk, chunk + n);
    return true;
}

Bytes RtuTestClient::take(std::size_t count) {
    // Asking for more than is buffered hands over all of it.
    count = std::min(count, m_received.size());
    Bytes taken(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(count));
    m_received.erase(m_received.begin(), m_received.begin() + static_cast<std::ptrdiff_t>(count));
    return taken;
}

std::optional<Bytes> RtuTestClient::receive(std::chrono::milliseconds timeout, bool untilQuiet) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Nothing buffered and nothing arriving before the deadline means no reply at all.
    if (m_received.empty() && !readMore(deadline)) return std::nullopt;
    for (;;) {
        const std::size_t expected = replyLength(m_received);
        // For example, a 9-byte reply arriving as 5 and then 4 bytes waits for the deadline after
        // the first read and is taken whole after the second. Extra bytes stay buffered.
        if (!untilQuiet && expected != 0 && m_received.size() >= expected) return take(expected);
        // Three bytes tell a reply's length; bytes that do not are noise.
        const bool quietEnds = untilQuiet || (expected == 0 && m_received.size() >= 3);
        // Each time data arrives, the quiet window starts again from now, but it never runs past
        // the overall deadline.
        const auto until = quietEnds ? std::min(deadline, std::chrono::steady_clock::now() + kQuietEnd) : deadline;
        // When the line stops, everything gathered so far is returned, whether it is a partial
        // reply or noise.
        if (!readMore(until)) return take(m_received.size());
    }
}

Bytes RtuTestClient::receiveBytes(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Stops early on timeout, so fewer than count bytes may come back.
    while (m_received.size() < count && readMore(deadline)) {
    }
    return take(count);
}

std::vector<Bytes> RtuTestClient::receiveReads(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<Bytes> reads;
    std::size_t total = 0;
    // Bytes already buffered count as one piece.
    if (!m_received.empty()) {
        total = m_received.size();
        reads.push_back(take(m_received.size()));
    }
    while (total < count && readMore(deadline)) {
        // Each readMore leaves only its own chunk in the emptied buffer, so each piece is one
        // read. The last read may carry the total past count.
        total += m_received.size();
        reads.push_back(take(m_received.size()));
    }
    return reads;
}

bool RtuTestClient::hungUp(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd in{m_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count())) <= 0) return false;
        std::uint8_t chunk[512];
        // A pseudo-terminal whose other end has closed reads as ended (0) and polls as hung up.
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        // Data read before the hang-up is thrown away. End of file or EIO counts as a hang-up only
        // when the poll also reported POLLHUP.
        if (n == 0 || (n < 0 && errno == EIO)) return (in.revents & POLLHUP) != 0;
        if (n < 0) return false;
    }
}

std::optional<Bytes> RtuTestClient::exchange(std::span<const std::uint8_t> request, std::chrono::milliseconds timeout) {
    send(request);
    if (m_echo) {
        // The echo must come back unchanged before the reply is looked for; a mismatch is
        // recorded, and the reply is still received.
        const Bytes echo = receiveBytes(request.size(), timeout);
        EXPECT_TRUE(std::ranges::equal(echo, request)) << "echo " << hexBytes(echo) << " of " << hexBytes(request);
    }
    return receive(timeout);
}

bool RtuTestClient::unanswered(std::span<const std::uint8_t> request, std::chrono::milliseconds wait) {
    // Any bytes at all after the echo, even noise, count as an answer.
    return !exchange(request, wait).has_value();
}

std::vector<std::uint16_t> registerValues(const std::optional<Bytes>& reply) {
    if (!reply) {
        ADD_FAILURE() << "no reply";
        return {};
    }
    const Bytes& bytes = *reply;
    // The reply must carry a good CRC, be function 3 or 23, and be exactly 3 header bytes, the
    // announced byte count and 2 CRC bytes long.
    if (!crcMatches(bytes) || bytes.size() < 5 || (bytes[1] != 3 && bytes[1] != 23) ||
        bytes.size() != 3u + bytes[2] + 2u) {
        ADD_FAILURE() << "not a register reply: " << hexBytes(bytes);
        return {};
    }
    std::vector<std::uint16_t> values;
    // Words run from index 3 to just before the CRC, high byte first; a 9-byte reply gives 2
    // values.
    for (std::size_t i = 3; i + 1 < bytes.size() - 2; i += 2)
        values.push_back(static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]));
    return values;
}

std::vector<std::uint16_t> RtuTestClient::read(std::uint16_t first, std::uint16_t count) {
    return registerValues(exchange(readRequest(first, count)));
}

namespace {

void expectEcho(const std::optional<Bytes>& reply, const Bytes& request, std::size_t echoed) {
    ASSERT_TRUE(reply.has_value()) << "no reply to " << hexBytes(request);
    EXPECT_TRUE(crcMatches(*reply)) << hexBytes(*reply);
    // A write reply repeats the first `echoed` request bytes and adds its own CRC.
    ASSERT_EQ(reply->size(), echoed + 2) << hexBytes(*reply);
    EXPECT_TRUE(
        std::equal(reply->begin(), reply->begin() + static_cast<std::ptrdiff_t>(echoed), request.begin()))
        << "reply " << hexBytes(*reply) << " to " << hexBytes(request);
}

}  // namespace

void RtuTestClient::write(std::uint16_t reg, std::uint16_t value) {
    const Bytes request = writeRegisterRequest(reg, value);
    // A function 6 reply repeats the whole 6-byte request body.
    expectEcho(exchange(request), request, 6);
}

void RtuTestClient::write(std::uint16_t first, std::span<const std::uint16_t> values) {
    const Bytes request = writeRegistersRequest(first, values);
    // A function 16 reply repeats only the station, function, address and count, which are the
    // first 6 bytes.
    expectEcho(exchange(request), request, 6);
}

std::vector<std::uint16_t> RtuTestClient::writeBlock(std::uint16_t writeFirst,
                                                     std::span<const std::uint8_t> bytes,
                                                     std::uint16_t readFirst, std::uint16_t readCount) {
    // The bytes become registers low byte first through registersOf before they go out.
    return registerValues(exchange(readWriteRequest(readFirst, readCount, writeFirst, registersOf(bytes))));
}

std::optional<unsigned> RtuTestClient::pollUntil(std::uint16_t reg, std::uint16_t value, unsigned maxReads) {
    for (unsigned reads = 0; reads < maxReads; ++reads) {
        const auto values = read(reg, 1);
        // Returns 0 when the first read already shows the value; every failed read also records a
        // test failure.
        if (values.size() == 1 && values[0] == value) return reads;
    }
    return std::nullopt;
}

// The client starts on fd -1 only because it has no default constructor; it is replaced once the
// terminal is open.
SimulatedPlc::SimulatedPlc(const SimulatorConfig& config) : m_client(-1) {
    std::string error;
    auto terminal = openPseudoTerminal(error);
    if (!terminal) {
        ADD_FAILURE() << error;
        // Without a terminal or a simulator the test cannot go on, so the process stops after the
        // failure is recorded.
        std::abort();
    }
    m_terminal = std::move(*terminal);
    m_simulator = PlcSimulator::create(config, error);
    if (!m_simulator) {
        ADD_FAILURE() << error;
        std::abort();
    }
    m_client = RtuTestClient(m_terminal.slave.get());
    // The thread uses m_terminal and m_simulator, so both must be set before it starts.
    m_server = std::thread([this] {
        std::string serveError;
        EXPECT_TRUE(m_simulator->serve(m_terminal.master, serveError)) << serveError;
    });
}

SimulatedPlc::~SimulatedPlc() {
    // Joining here ends the thread before any member it uses is destroyed.
    stop();
}

const FlashImage& SimulatedPlc::stop() {
    // The joinable check makes a second stop, including the one in the destructor, only return the
    // flash.
    if (m_server.joinable()) {
        m_simulator->requestStop();
        m_server.join();
    }
    // The flash is handed over only after the serving thread has been joined.
    return m_simulator->flash();
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plcsim-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, which is why it gets pattern.data().
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        std::abort();
    }
    m_path = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace plcsim::test
