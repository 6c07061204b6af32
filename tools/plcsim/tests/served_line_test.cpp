// What any client meets on the line, whichever loader answers: framing, exceptions, faults, timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "adapter_model.h"
#include "download/loader_4k.h"
#include "rtu_framing.h"
#include "rtu_test_client.h"

namespace plcsim {
namespace {

namespace loader = download::loader4k;
using test::Bytes;
using test::SimulatedPlc;
using namespace std::chrono_literals;

Bytes forUnit1(std::uint16_t first, std::uint16_t count) {
    Bytes request = test::readRequest(first, count);
    request[0] = 1;
    return test::withCrc(Bytes(request.begin(), request.end() - 2));
}

// A frame for another station is set aside by its length, so ours right behind it is not lost. (Damaged
// frames, which only a silence ends, are in the echo's test, where the echo shows when to send again.)
TEST(ServedLine, AnswersItsOwnFrameRightBehindAnotherStations) {
    SimulatedPlc plc;
    Bytes both = forUnit1(loader::kRegCommand, 2);
    const Bytes good = test::readRequest(loader::kRegCommand, 2);
    both.insert(both.end(), good.begin(), good.end());
    const auto reply = plc.client().exchange(both);
    EXPECT_EQ(test::registerValues(reply),
              (std::vector<std::uint16_t>{loader::kStatusReady, loader::kIdentityPresent}));
    EXPECT_FALSE(plc.client().receive(std::chrono::milliseconds(50))) << "one reply only";
}

TEST(ServedLine, AnswersWhatTheLoaderDoesNotDoWithExceptions) {
    struct Row {
        const char* what;
        Bytes request;
        Bytes reply;  // without CRC
    };
    const std::vector<std::uint16_t> four(4, 0);
    const Row rows[] = {
        {"read below the registers", test::readRequest(0, 1), {kStation, 0x83, 2}},
        {"read past the registers", test::readRequest(4095, 2), {kStation, 0x83, 2}},
        {"read of no register", test::readRequest(loader::kRegCommand, 0), {kStation, 0x83, 3}},
        {"combined write below the registers",
         test::readWriteRequest(loader::kRegChecksum, 1, 10, four),
         {kStation, 0x97, 2}},
        {"byte count that does not match",
         test::withCrc({kStation, 16, 0x07, 0xC0, 0, 2, 3, 1, 2, 3}),
         {kStation, 0x90, 3}},
        {"coils", test::withCrc({kStation, 1, 0, 0, 0, 1}), {kStation, 0x81, 1}},
        {"unknown function, framed by silence", test::withCrc({kStation, 0x11}), {kStation, 0x91, 1}},
    };
    SimulatedPlc plc;
    for (const Row& row : rows)
        EXPECT_EQ(plc.client().exchange(row.request), test::withCrc(row.reply)) << row.what;
    EXPECT_EQ(plc.client().read(loader::kRegCommand, 1), std::vector<std::uint16_t>{loader::kStatusReady})
        << "refused requests change nothing";
}

// Each request reads a different number of registers, so that its answer says which it was. They go
// out together, followed by requests until one the fault stream lets through; the answers are taken up
// to that one's, so no clock decides what was lost.
TEST(ServedLine, DropsRequestsAsTheSeededFaultStreamSays) {
    SimulatorConfig config;
    config.faults.drop = 0.5;
    config.seed = 11;
    SimulatedPlc plc(config);
    FaultInjector expected(config.faults, config.seed);
    constexpr std::uint16_t kProbes = 16;
    std::vector<bool> expectedDropped;
    Bytes requests;
    for (std::uint16_t count = 1; count <= kProbes || expectedDropped.back(); ++count) {
        const Bytes request = test::readRequest(loader::kRegCommand, count);
        requests.insert(requests.end(), request.begin(), request.end());
        expectedDropped.push_back(expected.dropRequest());
    }
    plc.client().send(requests);
    std::vector<bool> dropped(expectedDropped.size(), true);
    while (dropped.back()) {
        const std::vector<std::uint16_t> values = test::registerValues(plc.client().receive());
        if (values.empty() || values.size() > dropped.size()) break;
        dropped[values.size() - 1] = false;
    }
    EXPECT_EQ(dropped, expectedDropped);
    EXPECT_NE(std::count(dropped.begin(), dropped.begin() + kProbes, true), 0);
    EXPECT_NE(std::count(dropped.begin(), dropped.begin() + kProbes, false), 0);
}

TEST(ServedLine, GarbledAnswersArriveButNeverAsFrames) {
    SimulatorConfig config;
    config.faults.garble = 1;
    SimulatedPlc plc(config);
    for (int i = 0; i < 8; ++i) {
        plc.client().send(test::readRequest(loader::kRegCommand, 2));
        const auto reply = plc.client().receive(test::kAnswerWait, true);
        ASSERT_TRUE(reply.has_value());
        EXPECT_FALSE(crcMatches(*reply)) << hexBytes(*reply);
    }
}

TEST(ServedLine, SilentPlcNeverAnswers) {
    SimulatorConfig config;
    config.silent = true;
    SimulatedPlc plc(config);
    EXPECT_TRUE(plc.client().unanswered(test::readRequest(loader::kRegCommand, 2)));
}

TEST(ServedLine, PacedExchangeTakesAsLongAsOnTheLine) {
    SimulatorConfig config;
    config.pace = true;
    config.baud = 9600;
    SimulatedPlc plc(config);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(plc.client().read(loader::kRegCommand, 2).size(), 2u);
    // The reply's last byte: 8 request and 9 reply bytes and the 3.5-character gap between them,
    // 11 bits each, at 9600 baud.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(23'400));
    // A request sent at once waits for the gap after that reply too.
    EXPECT_EQ(plc.client().read(loader::kRegCommand, 2).size(), 2u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(2 * 23'400 + 4'000));
}

// A PLC switched off while its reply is on the line never finishes it; what is asked next meets the
// loader that started afresh. The echo tells the client that the request has arrived, so that the power
// cycle comes while the answer is on its way however late the simulator reads it.
TEST(ServedLine, PowerCycleWhileAnsweringCutsTheReplyOff) {
    SimulatorConfig config;
    config.pace = true;
    config.baud = 300;  // a read and its reply take about two thirds of a second on the line
    config.adapter.echo = true;
    SimulatedPlc plc(config);
    plc.client().setEchoingLine(true);
    plc.client().write(loader::kRegCommand, loader::kCmdTransfer);

    const Bytes request = test::readRequest(loader::kRegCommand, 1);
    plc.client().send(request);
    EXPECT_EQ(plc.client().receiveBytes(request.size()), request);
    plc.simulator().requestPowerCycle();
    EXPECT_EQ(plc.client().receive(1500ms), std::nullopt);
    EXPECT_EQ(test::registerValues(plc.client().exchange(request)),
              std::vector<std::uint16_t>{loader::kStatusReady});
}

// Frames for other stations and damaged ones are on the wire too, so they come back as well, and only
// intact requests for us are answered, the first after them too.
TEST(ServedLine, EchoHandsBackEveryByteBeforeTheAnswer) {
    Bytes damaged = test::readRequest(loader::kRegCommand, 2);
    damaged[5] ^= 0x04;
    struct Row {
        const char* what;
        Bytes request;
        bool answered;
    };
    const Row rows[] = {
        {"a read", test::readRequest(loader::kRegCommand, 2), true},
        {"a write, whose answer equals it", test::writeRegisterRequest(loader::kRegAddress, 7), true},
        {"a frame for another station", forUnit1(loader::kRegCommand, 2), false},
        {"a damaged frame", damaged, false},
        {"a read after them", test::readRequest(loader::kRegIdentity, 1), true},
    };
    SimulatorConfig config;
    config.adapter.echo = true;
    SimulatedPlc plc(config);
    for (const Row& row : rows) {
        plc.client().send(row.request);
        EXPECT_EQ(plc.client().receiveBytes(row.request.size()), row.request) << row.what;
        if (row.answered) {
            const auto reply = plc.client().receive();
            ASSERT_TRUE(reply.has_value()) << row.what;
            EXPECT_TRUE(crcMatches(*reply)) << row.what << ": " << hexBytes(*reply);
            EXPECT_EQ((*reply)[1], row.request[1]) << row.what << ": " << hexBytes(*reply);
        }
        // What comes next must be the next request's echo, not an answer to this one. The echo shows
        // the simulator has read this frame; the pause after it is the silence that ends a damaged one.
        std::this_thread::sleep_for(30ms);
    }
}

// With a latency timer nothing reaches the PC before the timer ticks unless a full packet has gathered.
// The timer is the slowest there is, so that a busy machine's delays stay well inside one period; a
// pseudo-terminal on a loaded machine may still hand bytes over later than that now and then, so the
// timing shows in one of a few attempts. Without the timer or the packets none could show it.
TEST(ServedLine, LatencyHandsBytesOverAtTheTimersTickOrInFullPackets) {
    SimulatorConfig config;
    config.adapter.echo = true;
    config.adapter.latency = kMaxAdapterLatency;
    SimulatedPlc plc(config);
    struct Arrival {
        std::vector<std::size_t> reads;
        std::chrono::steady_clock::time_point last;
    };
    const auto exchange = [&](const Bytes& request, std::size_t replyBytes) {
        plc.client().send(request);
        const std::vector<Bytes> reads = plc.client().receiveReads(request.size() + replyBytes);
        Arrival arrival{{}, std::chrono::steady_clock::now()};
        Bytes bytes;
        for (const Bytes& read : reads) {
            arrival.reads.push_back(read.size());
            bytes.insert(bytes.end(), read.begin(), read.end());
        }
        EXPECT_EQ(bytes.size(), request.size() + replyBytes) << hexBytes(bytes);
        EXPECT_TRUE(std::equal(request.begin(), request.end(), bytes.begin())) << hexBytes(bytes);
        EXPECT_TRUE(crcMatches(std::span(bytes).subspan(std::min(request.size(), bytes.size())))) << hexBytes(bytes);
        return arrival;
    };
    const Bytes small = test::readRequest(loader::kRegCommand, 2);
    const Bytes large = test::readRequest(loader::kRegPageBuffer, 40);
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        const Arrival first = exchange(small, 9);
        // Sent just after a tick: a full packet of echo and answer goes at once, the rest with the next
        // tick, which the answer after it waits for too.
        const Arrival second = exchange(large, 85);
        const Arrival third = exchange(small, 9);
        // Echo and answer of a small exchange always wait for the same tick.
        EXPECT_EQ(first.reads, std::vector<std::size_t>{17});
        EXPECT_EQ(third.reads, std::vector<std::size_t>{17});
        shown = second.reads == std::vector<std::size_t>{62, 31} && second.last - first.last >= kMaxAdapterLatency / 2 &&
                third.last - second.last >= kMaxAdapterLatency / 2;
    }
    EXPECT_TRUE(shown);
}

// Every answer comes in the pieces the seed says, with gaps between them that the client sees.
TEST(ServedLine, SplitAnswersArriveWholeInSeveralReads) {
    SimulatorConfig config;
    config.adapter.splitMaxGap = 50ms;
    config.seed = 3;
    SimulatedPlc plc(config);
    AnswerSplitter expected(config.seed);
    unsigned readsTaken = 0;
    constexpr unsigned kExchanges = 6;
    for (unsigned i = 0; i < kExchanges; ++i) {
        plc.client().send(test::readRequest(loader::kRegCommand, 2));
        const std::vector<Bytes> reads = plc.client().receiveReads(9);
        Bytes reply;
        std::vector<std::size_t> cuts;
        for (const Bytes& read : reads) {
            reply.insert(reply.end(), read.begin(), read.end());
            cuts.push_back(reply.size());
        }
        EXPECT_EQ(test::registerValues(reply),
                  (std::vector<std::uint16_t>{loader::kStatusReady, loader::kIdentityPresent}));
        // A slow read may take several pieces at once, but never part of one.
        std::vector<std::size_t> pieceEnds;
        for (const AnswerPiece& piece : expected.split(9, config.adapter.splitMaxGap))
            pieceEnds.push_back((pieceEnds.empty() ? 0 : pieceEnds.back()) + piece.bytes);
        for (const std::size_t cut : cuts)
            EXPECT_NE(std::find(pieceEnds.begin(), pieceEnds.end(), cut), pieceEnds.end()) << "read ends at " << cut;
        readsTaken += static_cast<unsigned>(reads.size());
    }
    EXPECT_GT(readsTaken, kExchanges);
}

}  // namespace
}  // namespace plcsim
