/*
 * Checks the request-side RTU framing. requestLength decides from a frame's first bytes whether
 * its length is known, needs more bytes or lasts until a silence; crcMatches checks the trailing
 * CRC; RequestFramer turns bytes and silences into events. Framed gathers the framer's events, so
 * each test can feed bytes in pieces, mark a silence and compare the kinds of events it saw.
 */
#include "rtu_framing.h"

#include <gtest/gtest.h>

#include "rtu_test_client.h"

namespace plcsim {
namespace {

using test::Bytes;
using Kind = FramingEvent::Kind;
using Rule = RequestLength::Rule;

// Functions 3 and 6 are always 8 bytes. Function 16 needs its byte count at index 6 and then has 7
// header bytes, the data and 2 CRC bytes. Function 23 works the same way with an 11-byte header,
// so 224 data bytes make 237.
TEST(RequestLength, FollowsTheFunctionCode) {
    struct Row {
        Bytes head;
        Rule rule;
        std::size_t bytes;
    };
    const Row rows[] = {
        {{0xFF}, Rule::NeedMoreBytes, 0},
        {{0xFF, 3}, Rule::Known, 8},
        {{0xFF, 6}, Rule::Known, 8},
        {{0xFF, 16, 0x07, 0xC0, 0x00}, Rule::NeedMoreBytes, 0},  // byte count not yet in
        {{0xFF, 16, 0x07, 0xC0, 0x00, 0x02, 4}, Rule::Known, 7 + 4 + 2},
        {{0xFF, 23, 0x07, 0xB2, 0x00, 0x01, 0x08, 0x00, 0x00, 0x70}, Rule::NeedMoreBytes, 0},
        {{0xFF, 23, 0x07, 0xB2, 0x00, 0x01, 0x08, 0x00, 0x00, 0x70, 224}, Rule::Known, 11 + 224 + 2},
        {{0xFF, 0x11}, Rule::UntilSilence, 0},
    };
    for (const Row& row : rows) {
        const RequestLength length = requestLength(row.head);
        EXPECT_EQ(length.rule, row.rule) << hexBytes(row.head);
        if (row.rule == Rule::Known) {
            EXPECT_EQ(length.bytes, row.bytes) << hexBytes(row.head);
        }
    }
}

TEST(Crc, MatchesOnlyTheIntactFrame) {
    // A well-known frame: read 1 register at 0 from station 1 ends in 84 0A.
    const Bytes frame{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    EXPECT_TRUE(crcMatches(frame));
    Bytes swapped = frame;
    std::swap(swapped[6], swapped[7]);
    EXPECT_FALSE(crcMatches(swapped)) << "the CRC travels low byte first";
    EXPECT_EQ(test::withCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), frame);
}

// Keeps every event across calls; tests clear events between parts so that they compare only what
// came after.
struct Framed {
    RequestFramer framer;
    std::vector<FramingEvent> events;

    void receive(const Bytes& bytes) { framer.receive(bytes, events); }
    void silence() { framer.silence(events); }
    std::vector<Kind> kinds() const {
        std::vector<Kind> out;
        for (const auto& event : events) out.push_back(event.kind);
        return out;
    }
};

// Cutting after 5 bytes leaves the first 8-byte read incomplete, so no event comes until the rest
// arrives with the whole second frame behind it. Both lengths were known, so the framer is not
// left waiting for a silence.
TEST(RequestFramer, CutsBackToBackFramesAndFramesSplitAcrossReads) {
    const Bytes first = test::readRequest(1984, 2);
    const Bytes second = test::writeRegisterRequest(1984, 65014);
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    Framed framed;
    framed.receive(Bytes(both.begin(), both.begin() + 5));
    EXPECT_TRUE(framed.events.empty());
    framed.receive(Bytes(both.begin() + 5, both.end()));
    ASSERT_EQ(framed.kinds(), (std::vector{Kind::Request, Kind::Request}));
    EXPECT_EQ(framed.events[0].bytes, first);
    EXPECT_EQ(framed.events[1].bytes, second);
    EXPECT_FALSE(framed.framer.waitingForSilence());
}

TEST(RequestFramer, SetsAsideOtherUnitsDamageAndStubs) {
    Bytes otherUnit = test::readRequest(1984, 2);
    otherUnit[0] = 1;
    // A fresh CRC keeps the station-1 frame intact, so it is skipped by its length and not treated
    // as damage.
    otherUnit = test::withCrc(Bytes(otherUnit.begin(), otherUnit.end() - 2));
    Bytes damaged = test::readRequest(1984, 2);
    damaged[3] ^= 0x01;
    const Bytes good = test::readRequest(970, 1);

    Framed framed;
    Bytes otherThenGood = otherUnit;
    otherThenGood.insert(otherThenGood.end(), good.begin(), good.end());
    framed.receive(otherThenGood);
    EXPECT_EQ(framed.kinds(), (std::vector{Kind::ForOtherUnit, Kind::Request}))
        << "another unit's frame hides nothing";

    // After a damaged frame nothing that follows before a silence can be trusted.
    framed.events.clear();
    Bytes damagedThenGood = damaged;
    damagedThenGood.insert(damagedThenGood.end(), good.begin(), good.end());
    framed.receive(damagedThenGood);
    // Both the good frame glued to the damaged one and the next good frame are swallowed; only the
    // following silence lets the framer accept requests again.
    framed.receive(good);
    EXPECT_EQ(framed.kinds(), std::vector{Kind::BadCrc});
    framed.silence();
    framed.receive(good);
    EXPECT_EQ(framed.kinds(), (std::vector{Kind::BadCrc, Kind::Request}));

    framed.events.clear();
    // One byte short of the 8-byte read leaves the framer waiting, and the silence turns the stub
    // into a Truncated event.
    framed.receive(Bytes(good.begin(), good.end() - 1));
    EXPECT_TRUE(framed.framer.waitingForSilence());
    framed.silence();
    EXPECT_EQ(framed.kinds(), std::vector{Kind::Truncated});
    EXPECT_FALSE(framed.framer.waitingForSilence());
}

TEST(RequestFramer, EndsUnknownFunctionsAndNoiseAtSilence) {
    Framed framed;
    framed.receive(test::withCrc({kStation, 0x11}));
    EXPECT_TRUE(framed.events.empty()) << "no length is known for function 0x11";
    framed.silence();
    EXPECT_EQ(framed.kinds(), std::vector{Kind::Request});

    // A write whose byte count promises more than any frame holds.
    framed.events.clear();
    // A byte count of 0xFF would make 7 + 255 + 2 = 264 bytes, and the framer reports BadCrc at
    // once instead of waiting.
    framed.receive({kStation, 16, 0x07, 0xC0, 0x00, 0x02, 0xFF});
    EXPECT_EQ(framed.kinds(), std::vector{Kind::BadCrc});

    framed.events.clear();
    // The silence first ends the discarding after the BadCrc above, so the noise is judged on its
    // own.
    framed.silence();
    framed.receive(Bytes(300, 0x42));
    EXPECT_EQ(framed.kinds(), std::vector{Kind::BadCrc}) << "endless noise is cut off";
}

}  // namespace
}  // namespace plcsim
