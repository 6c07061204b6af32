/*
 * Checks how RequestQueue chooses the next request and what each outcome does to it. One-shots
 * (writes and read-writes) go out first, in the order they were added, and then the reads take
 * turns. Only one request is out at a time: takeNext gives nullptr until onAnswer or onNoAnswer
 * settles it. An answer is copied into that station's local registers over the read range only. An
 * unanswered one-shot stays at the head, while an unanswered read gives way to the next. A deleted
 * or cleared request in flight leaves no trace.
 */
#include "download/request_queue.h"

#include <gtest/gtest.h>

#include "download/modbus_lib.h"

namespace download {
namespace {

using Kind = ModbusRequest::Kind;

// A read-write is named by its write start, so "block 2048" is the combined request, not a read of
// 2048.
std::string describe(const ModbusRequest* r) {
    if (r == nullptr) return "none";
    switch (r->kind) {
        case Kind::Read: return "read " + std::to_string(r->readStart);
        case Kind::Write: return "write " + std::to_string(r->writeStart);
        case Kind::ReadWrite: return "block " + std::to_string(r->writeStart);
    }
    return "?";
}

const std::uint16_t kOne[] = {1};

TEST(RequestQueue, OneShotsGoFirstInOrderThenReadsRoundRobin) {
    RequestQueue q;
    q.addRead(255, 1984, 1);
    q.addWrite(255, 1984, kOne);
    q.addReadWrite(255, 1970, 1, 2048, kOne);
    q.addRead(255, 1970, 1);

    std::vector<std::string> sent;
    // Six rounds: the write and the block go once each, ahead of the read added before them. Then
    // reads 1984 and 1970 alternate twice.
    for (int i = 0; i < 6; ++i) {
        sent.push_back(describe(q.takeNext()));
        // An empty answer still counts as answered.
        EXPECT_EQ(q.onAnswer({}), kModbusAnswer);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"write 1984", "block 2048", "read 1984", "read 1970", "read 1984",
                                              "read 1970"}));
}

TEST(RequestQueue, NothingGoesOutWhileARequestIsInFlight) {
    RequestQueue q;
    q.addRead(255, 984, 1);
    ASSERT_NE(q.takeNext(), nullptr);
    q.addWrite(255, 984, kOne);
    EXPECT_EQ(q.takeNext(), nullptr);
    q.onAnswer(std::vector<std::uint16_t>{7});
    EXPECT_EQ(describe(q.takeNext()), "write 984");
}

TEST(RequestQueue, AnswersRefreshTheReadRegistersOnly) {
    RequestQueue q;
    q.setLocalValue(255, 970, 0xA5A5);
    q.setLocalValue(255, 971, 5);
    q.addReadWrite(255, 970, 1, 1024, kOne);
    q.takeNext();
    // Only one register was asked for, so 0x1234 goes to 970 and 971 keeps 5.
    const std::vector<std::uint16_t> answer = {0x1234, 0x9999};  // a longer answer than asked for
    EXPECT_EQ(q.onAnswer(answer), kModbusAnswer);
    EXPECT_EQ(q.localValue(255, 970), 0x1234);
    EXPECT_EQ(q.localValue(255, 971), 5);
    EXPECT_EQ(q.localValue(255, 1024), 0) << "a write does not touch the local copy";
    EXPECT_EQ(q.localValue(1, 970), 0) << "stations keep their own copies";
}

// A lost block must go out again before anything queued behind it: a checksum read that overtook it
// would return the previous block's sum.
TEST(RequestQueue, UnansweredOneShotIsSentAgainBeforeAnythingElse) {
    RequestQueue q;
    q.addReadWrite(255, 1970, 1, 2048, kOne);
    q.addRead(255, 1970, 1);
    // Three misses in a row, and the block is still first each time. The queued read waits until
    // the block is answered.
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(describe(q.takeNext()), "block 2048");
        EXPECT_EQ(q.onNoAnswer(), kModbusNoAnswer) << "each unanswered attempt is notified";
    }
    EXPECT_EQ(describe(q.takeNext()), "block 2048");
    q.onAnswer(std::vector<std::uint16_t>{42});
    EXPECT_EQ(describe(q.takeNext()), "read 1970");
}

TEST(RequestQueue, UnansweredReadGivesWayToTheNext) {
    RequestQueue q;
    q.addRead(255, 984, 1);
    q.addRead(255, 970, 1);
    EXPECT_EQ(describe(q.takeNext()), "read 984");
    EXPECT_EQ(q.onNoAnswer(), kModbusNoAnswer);
    EXPECT_EQ(describe(q.takeNext()), "read 970");
}

TEST(RequestQueue, DeletedRequestInFlightRefreshesAndNotifiesNothing) {
    RequestQueue q;
    q.setLocalValue(255, 1970, 0xA5A5);
    q.addRead(255, 1970, 1);
    q.takeNext();
    q.deleteReads();
    q.deleteWrites();
    // Zero: no notification at all for a request deleted while on the line.
    EXPECT_EQ(q.onAnswer(std::vector<std::uint16_t>{0x1111}), 0);
    EXPECT_EQ(q.localValue(255, 1970), 0xA5A5) << "a stale answer must not overwrite the marker";

    q.addWrite(255, 984, kOne);
    q.takeNext();
    q.deleteWrites();
    EXPECT_EQ(q.onNoAnswer(), 0);
    EXPECT_EQ(q.takeNext(), nullptr);
    EXPECT_FALSE(q.hasPending());
}

// A link closed while a request was on the line never hears of it again; the next session must not
// wait for it.
TEST(RequestQueue, ClearingForgetsTheRequestInFlight) {
    RequestQueue q;
    q.addRead(255, 984, 1);
    q.takeNext();
    q.clear();
    q.addRead(255, 1984, 2);
    EXPECT_EQ(describe(q.takeNext()), "read 1984");
    // The answer belongs to the new read: 1 goes to 1984 and 2 to 1985.
    EXPECT_EQ(q.onAnswer(std::vector<std::uint16_t>{1, 2}), kModbusAnswer);
    EXPECT_EQ(q.localValue(255, 1985), 2);
}

TEST(RequestQueue, DeletingReadsKeepsTheOneShotInFlightOwned) {
    RequestQueue q;
    q.addReadWrite(255, 970, 1, 1024, kOne);
    q.takeNext();
    // Deleting reads leaves the read-write on the line alone, so its answer still fills 970.
    q.deleteReads();
    EXPECT_EQ(q.onAnswer(std::vector<std::uint16_t>{3}), kModbusAnswer);
    EXPECT_EQ(q.localValue(255, 970), 3);
}

}  // namespace
}  // namespace download
