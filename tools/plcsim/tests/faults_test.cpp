/*
 * Tests FaultInjector, which is built from fault rates and a seed and is then asked per event
 * whether to drop a request, fail a page, garble a reply or report a checksum other than the
 * correct one. The tests check that rates 0 and 1 mean never and always, that a seed repeats its
 * sequence, that each fault draws from its own stream so enabling one does not shift another, and
 * that a garbled reply never passes the CRC check. wrongChecksum is checked separately.
 */
#include "faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "rtu_framing.h"
#include "rtu_test_client.h"

namespace plcsim {
namespace {

// Collects successive drop decisions so that the sequences of two injectors can be compared.
std::vector<bool> drops(FaultInjector& faults, int count) {
    std::vector<bool> out;
    for (int i = 0; i < count; ++i) out.push_back(faults.dropRequest());
    return out;
}

TEST(FaultInjector, RatesZeroAndOneAreNeverAndAlways) {
    FaultInjector never({}, 7);
    // All four rates are set to 1, with the same seed as the injector that never faults.
    FaultInjector always({1, 1, 1, 1}, 7);
    test::Bytes reply = test::readRequest(1984, 2);
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(never.dropRequest());
        EXPECT_FALSE(never.failPage());
        // At rate zero the checksum passes through unchanged.
        EXPECT_EQ(never.checksumToReport(0x1234), 0x1234);
        EXPECT_FALSE(never.garbleReply(reply));
        EXPECT_TRUE(always.dropRequest());
        EXPECT_TRUE(always.failPage());
        EXPECT_NE(always.checksumToReport(0x1234), 0x1234);
    }
    // A hundred calls to garbleReply at rate zero must leave the reply byte for byte intact.
    EXPECT_EQ(reply, test::readRequest(1984, 2));
}

TEST(FaultInjector, ASeedRepeatsItsRunAndEachFaultKeepsItsOwnStream) {
    FaultInjector first({.drop = 0.5}, 42);
    FaultInjector again({.drop = 0.5}, 42);
    FaultInjector otherSeed({.drop = 0.5}, 43);
    // Same seed and drop rate as the first injector, with checksum and garble faults always on.
    FaultInjector moreFaults({.badChecksum = 1, .drop = 0.5, .garble = 1}, 42);
    const auto pattern = drops(first, 64);
    EXPECT_EQ(drops(again, 64), pattern);
    EXPECT_NE(drops(otherSeed, 64), pattern);
    test::Bytes reply = test::readRequest(1984, 2);
    std::vector<bool> withOthers;
    for (int i = 0; i < 64; ++i) {
        withOthers.push_back(moreFaults.dropRequest());
        // Drawing other faults between drops would shift the drop pattern if all faults shared one
        // random stream.
        moreFaults.garbleReply(reply);
        moreFaults.checksumToReport(0);
    }
    EXPECT_EQ(withOthers, pattern) << "switching other faults on must not move the drops";
    const auto dropped = std::count(pattern.begin(), pattern.end(), true);
    // At rate 0.5, 64 draws give about 32 drops; the band from 16 to 48 only catches a grossly
    // skewed rate.
    EXPECT_GT(dropped, 16);
    EXPECT_LT(dropped, 48);
}

TEST(FaultInjector, GarbledRepliesNeverPassAsFrames) {
    FaultInjector faults({.garble = 1}, 3);
    bool sawNoise = false;
    bool sawFlip = false;
    for (int i = 0; i < 500; ++i) {
        const test::Bytes intact = test::writeRegisterRequest(1984, static_cast<std::uint16_t>(i));
        test::Bytes reply = intact;
        ASSERT_TRUE(faults.garbleReply(reply));
        EXPECT_FALSE(crcMatches(reply)) << hexBytes(reply);
        // The inner product with plus and not_equal_to counts differing positions: same size and
        // exactly one differing byte counts as a flip, and anything else counts as noise; 500
        // replies must show both kinds.
        const bool oneByteChanged =
            reply.size() == intact.size() && std::inner_product(reply.begin(), reply.end(), intact.begin(), 0,
                                                                std::plus<>(), std::not_equal_to<>()) == 1;
        (oneByteChanged ? sawFlip : sawNoise) = true;
    }
    EXPECT_TRUE(sawFlip);
    EXPECT_TRUE(sawNoise);
}

TEST(WrongChecksum, DiffersAndNeverLooksLikeNoAnswer) {
    for (const std::uint16_t correct :
         std::initializer_list<std::uint16_t>{0x0000, 0x1234, 0xA55A, 0x5AA5, 0xA5A5, 0xFFFF}) {
        const std::uint16_t wrong = wrongChecksum(correct);
        EXPECT_NE(wrong, correct);
        // 0xA5A5 is also among the inputs, and no output may equal it.
        EXPECT_NE(wrong, 0xA5A5) << "for " << correct;
    }
}

}  // namespace
}  // namespace plcsim
