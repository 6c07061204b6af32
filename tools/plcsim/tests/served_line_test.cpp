// What any client meets on the line, whichever loader answers: framing, exceptions, faults, timing.
#include <gtest/gtest.h>

#include "download/loader_4k.h"
#include "rtu_framing.h"
#include "rtu_test_client.h"

namespace plcsim {
namespace {

namespace loader = download::loader4k;
using test::Bytes;
using test::SimulatedPlc;
using namespace std::chrono_literals;

TEST(ServedLine, IgnoresOtherUnitsAndDamagedFramesWithoutLosingTheNext) {
    SimulatedPlc plc;
    Bytes forUnit1 = test::readRequest(loader::kRegCommand, 2);
    forUnit1[0] = 1;
    forUnit1 = test::withCrc(Bytes(forUnit1.begin(), forUnit1.end() - 2));
    const Bytes good = test::readRequest(loader::kRegCommand, 2);
    Bytes both = forUnit1;
    both.insert(both.end(), good.begin(), good.end());
    const auto reply = plc.client().exchange(both);
    EXPECT_EQ(test::registerValues(reply),
              (std::vector<std::uint16_t>{loader::kStatusReady, loader::kIdentityPresent}));
    EXPECT_FALSE(plc.client().receive(std::chrono::milliseconds(50))) << "one reply only";

    Bytes damaged = good;
    damaged[5] ^= 0x04;
    EXPECT_TRUE(plc.client().unanswered(damaged));
    EXPECT_EQ(plc.client().read(loader::kRegIdentity, 1),
              std::vector<std::uint16_t>{loader::kIdentityPresent});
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

TEST(ServedLine, DropsRequestsAsTheSeededFaultStreamSays) {
    SimulatorConfig config;
    config.faults.drop = 0.5;
    config.seed = 11;
    SimulatedPlc plc(config);
    FaultInjector expected(config.faults, config.seed);
    std::vector<bool> dropped;
    std::vector<bool> expectedDropped;
    for (int i = 0; i < 16; ++i) {
        dropped.push_back(plc.client().unanswered(test::readRequest(loader::kRegCommand, 1),
                                                  std::chrono::milliseconds(80)));
        expectedDropped.push_back(expected.dropRequest());
    }
    EXPECT_EQ(dropped, expectedDropped);
    EXPECT_NE(std::count(dropped.begin(), dropped.end(), true), 0);
    EXPECT_NE(std::count(dropped.begin(), dropped.end(), false), 0);
}

TEST(ServedLine, GarbledAnswersArriveButNeverAsFrames) {
    SimulatorConfig config;
    config.faults.garble = 1;
    SimulatedPlc plc(config);
    for (int i = 0; i < 8; ++i) {
        plc.client().send(test::readRequest(loader::kRegCommand, 2));
        const auto reply = plc.client().receive(std::chrono::seconds(1), true);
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
// loader that started afresh.
TEST(ServedLine, PowerCycleWhileAnsweringCutsTheReplyOff) {
    SimulatorConfig config;
    config.pace = true;
    config.baud = 600;  // a read and its reply take about a third of a second on the line
    SimulatedPlc plc(config);
    plc.client().write(loader::kRegCommand, loader::kCmdTransfer);

    plc.client().send(test::readRequest(loader::kRegCommand, 1));
    std::this_thread::sleep_for(60ms);
    plc.simulator().requestPowerCycle();
    EXPECT_EQ(plc.client().receive(800ms), std::nullopt);
    EXPECT_EQ(plc.client().read(loader::kRegCommand, 1), std::vector<std::uint16_t>{loader::kStatusReady});
}

}  // namespace
}  // namespace plcsim
