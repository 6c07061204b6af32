#include "download/rtu_reply.h"

#include <gtest/gtest.h>

#include "rtu_frames.h"

namespace download {
namespace {

using testing::Bytes;
using testing::damagedCrc;
using testing::withCrc;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const ModbusRequest kRead{ModbusRequest::Kind::Read, 255, 0x100, 2, 0, {}};
const ModbusRequest kWriteOne{ModbusRequest::Kind::Write, 255, 0, 0, 0x200, {0x1234}};
const ModbusRequest kWriteTwo{ModbusRequest::Kind::Write, 255, 0, 0, 0x200, {1, 2}};
const ModbusRequest kBlock{ModbusRequest::Kind::ReadWrite, 255, 0x300, 1, 0x400, {7, 8, 9}};

const Bytes kReadAnswer = withCrc({255, 3, 4, 0x12, 0x34, 0xAB, 0xCD});
const Bytes kWriteOneAnswer = withCrc({255, 6, 0x02, 0x00, 0x12, 0x34});
const Bytes kWriteTwoAnswer = withCrc({255, 16, 0x02, 0x00, 0x00, 0x02});
const Bytes kBlockAnswer = withCrc({255, 23, 2, 0xBE, 0xEF});

// What the bytes received so far say, on a line still busy and on a line fallen silent.
TEST(RtuReplyTest, TellsTheAnswerFromTheBytesAroundIt) {
    struct Case {
        const char* what;
        const ModbusRequest* request;
        Bytes received;
        bool decidedWhileBusy;
        AnswerKind kind;  // once the line is silent
        std::vector<std::uint16_t> values;
    };
    const Case cases[] = {
        {"a read's answer", &kRead, kReadAnswer, true, AnswerKind::Answered, {0x1234, 0xABCD}},
        {"noise before the answer", &kRead, Bytes{0x00, 0xFF, 0x17, 0xFF} + kReadAnswer, true, AnswerKind::Answered,
         {0x1234, 0xABCD}},
        {"another station's answer first", &kRead, withCrc({7, 3, 4, 1, 2, 3, 4}) + kReadAnswer, true,
         AnswerKind::Answered, {0x1234, 0xABCD}},
        {"our station with the wrong byte count first", &kRead, withCrc({255, 3, 2, 1, 2}) + kReadAnswer, true,
         AnswerKind::Answered, {0x1234, 0xABCD}},
        {"half an answer", &kRead, Bytes(kReadAnswer.begin(), kReadAnswer.begin() + 5), false, AnswerKind::Damaged, {}},
        {"an answer with a bad CRC", &kRead, damagedCrc(kReadAnswer), false, AnswerKind::Damaged, {}},
        {"noise alone", &kRead, Bytes{0x00, 0x55, 0xAA}, false, AnswerKind::Damaged, {}},
        {"nothing", &kRead, {}, false, AnswerKind::Silent, {}},
        {"an exception", &kRead, withCrc({255, 0x83, 2}), true, AnswerKind::Exception, {}},
        {"a single write's echo", &kWriteOne, kWriteOneAnswer, true, AnswerKind::Answered, {}},
        {"an echo of another register", &kWriteOne, withCrc({255, 6, 0x02, 0x01, 0x12, 0x34}), false,
         AnswerKind::Damaged, {}},
        {"the request's own echo before the answer", &kWriteTwo, requestFrame(kWriteTwo) + kWriteTwoAnswer, true,
         AnswerKind::Answered, {}},
        {"a write of two answered with the wrong count", &kWriteTwo, withCrc({255, 16, 0x02, 0x00, 0x00, 0x03}),
         false, AnswerKind::Damaged, {}},
        {"a combined request's answer", &kBlock, kBlockAnswer, true, AnswerKind::Answered, {0xBEEF}},
        {"a combined request refused", &kBlock, withCrc({255, 0x97, 4}), true, AnswerKind::Exception, {}},
        {"a read's answer to a combined request", &kBlock, withCrc({255, 3, 2, 0xBE, 0xEF}), false,
         AnswerKind::Damaged, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scanReply(*c.request, c.received, false).decided, c.decidedWhileBusy);
        const ReplyScan scan = scanReply(*c.request, c.received, true);
        EXPECT_TRUE(scan.decided);
        EXPECT_EQ(scan.kind, c.kind);
        EXPECT_EQ(scan.values, c.values);
        if (c.kind == AnswerKind::Damaged) {
            EXPECT_EQ(scan.frame, c.received) << "a damaged answer is kept whole";
        }
    }
}

TEST(RtuReplyTest, AnExceptionKeepsItsCodeAndItsFrame) {
    const Bytes frame = withCrc({255, 0x83, 2});
    const ReplyScan scan = scanReply(kRead, Bytes{0x42} + frame, false);
    EXPECT_EQ(scan.kind, AnswerKind::Exception);
    EXPECT_EQ(scan.exceptionCode, 2);
    EXPECT_EQ(scan.frame, frame);
}

// Every prefix of an answer waits for more, and the whole of it is decided at once: the answer ends
// at its length, not at a silence after it.
TEST(RtuReplyTest, AnAnswerEndsAtItsLength) {
    for (const Bytes& answer : {kReadAnswer, kBlockAnswer}) {
        const ModbusRequest& request = answer == kReadAnswer ? kRead : kBlock;
        for (std::size_t n = 0; n < answer.size(); ++n)
            EXPECT_FALSE(scanReply(request, std::span(answer).first(n), false).decided) << n;
        EXPECT_TRUE(scanReply(request, answer, false).decided);
    }
}

TEST(RtuReplyTest, WaitsComeFromTheBaudRate) {
    using std::chrono::microseconds;
    const RtuTiming line = rtuTiming(38400);
    EXPECT_EQ(line.character, microseconds(287));
    EXPECT_EQ(line.frameGap, microseconds(1750));
    EXPECT_EQ(line.endGap, microseconds(750) + kDeliveryAllowance);
    // A status read: 8 + 7 characters, a gap, twice the library's 50 ms.
    const ModbusRequest status{ModbusRequest::Kind::Read, 255, 0x100, 1, 0, {}};
    EXPECT_EQ(line.responseTimeout(status), microseconds(15 * 287 + 1750 + 100000));
    // The largest block: 237 + 17 characters.
    const ModbusRequest block{ModbusRequest::Kind::ReadWrite, 255, 0, 6, 0, std::vector<std::uint16_t>(112)};
    EXPECT_EQ(line.responseTimeout(block), microseconds(254 * 287 + 1750 + 100000));
    // Below 19200 baud the gaps are counted in characters.
    const RtuTiming slow = rtuTiming(9600);
    EXPECT_EQ(slow.frameGap, microseconds(35 * 11 * 1000000 / 96000));
    EXPECT_EQ(rtuTiming(38400, {5, 5, 20}).turnaround, std::chrono::milliseconds(40));
}

}  // namespace
}  // namespace download
