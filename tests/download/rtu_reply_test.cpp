/*
 * Tests scanReply, which decides from the bytes received so far what a Modbus RTU request got
 * back: an answer, an exception, a damaged reply or silence, with or without the line echoing the
 * request first. Requests and answers are built with the rtu_frames helpers. Most cases are
 * scanned twice: once with the line still busy (third argument false) and once after it has fallen
 * silent (true). The checks cover the decision, its kind, the values read, the frame kept and the
 * echo taken off. The last test checks the waits rtuTiming derives from the baud rate.
 */
#include "download/rtu_reply.h"

#include <gtest/gtest.h>

#include "rtu_frames.h"

namespace download {
namespace {

using testing::Bytes;
using testing::damagedCrc;
using testing::withCrc;

// Takes a by value, so each use builds a new stream that glues noise, echoes and answers together
// in the order they arrive.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The answers below fix the field order: kind, station, read start, read count, write start,
// written values. kRead reads two registers at 0x100; kWriteOne writes 0x1234 to 0x200; kBlock
// writes three values at 0x400 and reads one register at 0x300.
const ModbusRequest kRead{ModbusRequest::Kind::Read, 255, 0x100, 2, 0, {}};
const ModbusRequest kWriteOne{ModbusRequest::Kind::Write, 255, 0, 0, 0x200, {0x1234}};
const ModbusRequest kWriteTwo{ModbusRequest::Kind::Write, 255, 0, 0, 0x200, {1, 2}};
const ModbusRequest kBlock{ModbusRequest::Kind::ReadWrite, 255, 0x300, 1, 0x400, {7, 8, 9}};

// kReadAnswer's byte count 4 carries the two registers 0x1234 and 0xABCD. kWriteOneAnswer repeats
// register 0x0200 and value 0x1234, so it matches kWriteOne's own frame byte for byte.
// kWriteTwoAnswer repeats start 0x0200 and count 2. kBlockAnswer carries 2 bytes for the one
// register read.
const Bytes kReadAnswer = withCrc({255, 3, 4, 0x12, 0x34, 0xAB, 0xCD});
const Bytes kWriteOneAnswer = withCrc({255, 6, 0x02, 0x00, 0x12, 0x34});
const Bytes kWriteTwoAnswer = withCrc({255, 16, 0x02, 0x00, 0x00, 0x02});
const Bytes kBlockAnswer = withCrc({255, 23, 2, 0xBE, 0xEF});

// What the bytes received so far say, on a line still busy and on a line fallen silent.
TEST(RtuReplyTest, TellsTheAnswerFromTheBytesAroundIt) {
    // In these cases only a whole, well-formed answer or exception decides while the line is busy;
    // a partial frame, a bad CRC, noise or a mismatched answer waits for the silence.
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
    // Every case must decide once the line is silent, whatever it holds, so the busy-line check is
    // the only one that may come out undecided.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scanReply(*c.request, c.received, false).decided, c.decidedWhileBusy);
        const ReplyScan scan = scanReply(*c.request, c.received, true);
        EXPECT_TRUE(scan.decided);
        EXPECT_EQ(scan.kind, c.kind);
        EXPECT_EQ(scan.values, c.values);
        // A damaged reply is reported with every byte received, including any noise before it, not
        // cut down to a frame.
        if (c.kind == AnswerKind::Damaged) {
            EXPECT_EQ(scan.frame, c.received) << "a damaged answer is kept whole";
        }
    }
}

// The leading 0x42 is noise. The frame reported is the exception alone, and the code 2 is taken
// from its third byte, even while the line is still busy.
TEST(RtuReplyTest, AnExceptionKeepsItsCodeAndItsFrame) {
    const Bytes frame = withCrc({255, 0x83, 2});
    const ReplyScan scan = scanReply(kRead, Bytes{0x42} + frame, false);
    EXPECT_EQ(scan.kind, AnswerKind::Exception);
    EXPECT_EQ(scan.exceptionCode, 2);
    EXPECT_EQ(scan.frame, frame);
}

// A two-wire adapter hands back every request before its answer. The echo is taken off the front and
// never answers: a single-register write, whose answer is its own bytes, is answered on a line known to
// echo only by a second copy. What each exchange shows of the line is reported, so the link keeps deciding.
TEST(RtuReplyTest, TheRequestsEchoNeverAnswersIt) {
    // An echo is exactly the request's own frame as requestFrame builds it.
    const Bytes readEcho = requestFrame(kRead);
    const Bytes writeOneEcho = requestFrame(kWriteOne);
    const Bytes blockEcho = requestFrame(kBlock);
    struct Case {
        const char* what;
        const ModbusRequest* request;
        LineEcho line;
        Bytes received;
        AnswerKind kind;  // once the line is silent
        // echo is how many bytes were taken off the front as the request's copy. seen is what this
        // exchange shows of the line, to be passed in as line next time.
        std::size_t echo;
        LineEcho seen;
    };
    // A single write's answer has the same bytes as its request. So on an Echoes line, one copy
    // after noise cannot be told apart and is Damaged, leaving Unknown. On a Quiet line the one
    // copy is the answer, and the line stays Unknown.
    const Case cases[] = {
        {"a read's echo, then its answer", &kRead, LineEcho::Unknown, readEcho + kReadAnswer, AnswerKind::Answered,
         readEcho.size(), LineEcho::Echoes},
        {"a read's echo alone: the PLC is silent", &kRead, LineEcho::Echoes, readEcho, AnswerKind::Silent,
         readEcho.size(), LineEcho::Echoes},
        {"a read answered without an echo", &kRead, LineEcho::Echoes, kReadAnswer, AnswerKind::Answered, 0,
         LineEcho::Quiet},
        {"a read's echo cut short, then nothing", &kRead, LineEcho::Echoes, Bytes(readEcho.begin(), readEcho.end() - 3),
         AnswerKind::Damaged, 0, LineEcho::Unknown},
        {"a garbled echo before the answer tells nothing", &kRead, LineEcho::Echoes,
         Bytes{0x11, 0x22, 0x33} + kReadAnswer, AnswerKind::Answered, 0, LineEcho::Unknown},
        {"a combined request's echo, then its answer", &kBlock, LineEcho::Quiet, blockEcho + kBlockAnswer,
         AnswerKind::Answered, blockEcho.size(), LineEcho::Echoes},
        {"a combined request's echo alone", &kBlock, LineEcho::Unknown, blockEcho, AnswerKind::Silent, blockEcho.size(),
         LineEcho::Echoes},
        {"a single write's echo alone on an echoing line", &kWriteOne, LineEcho::Echoes, writeOneEcho,
         AnswerKind::Silent, writeOneEcho.size(), LineEcho::Echoes},
        {"a single write's echo and answer on an echoing line", &kWriteOne, LineEcho::Echoes,
         writeOneEcho + kWriteOneAnswer, AnswerKind::Answered, writeOneEcho.size(), LineEcho::Echoes},
        {"a single write's echo and its refusal", &kWriteOne, LineEcho::Echoes, writeOneEcho + withCrc({255, 0x86, 4}),
         AnswerKind::Exception, writeOneEcho.size(), LineEcho::Echoes},
        {"a single write's one copy after noise on an echoing line", &kWriteOne, LineEcho::Echoes,
         Bytes{0x42} + kWriteOneAnswer, AnswerKind::Damaged, 0, LineEcho::Unknown},
        {"a single write's one copy on a quiet line", &kWriteOne, LineEcho::Quiet, kWriteOneAnswer,
         AnswerKind::Answered, 0, LineEcho::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplyScan scan = scanReply(*c.request, c.received, true, c.line);
        ASSERT_TRUE(scan.decided);
        EXPECT_EQ(scan.kind, c.kind);
        EXPECT_EQ(scan.echo.size(), c.echo);
        EXPECT_EQ(scan.seen, c.seen);
        // answerAt plus the frame's size must reach the end of what was received, so any echo or
        // noise lies before the answer and nothing after it.
        if (c.kind == AnswerKind::Answered) {
            EXPECT_EQ(scan.answerAt + scan.frame.size(), c.received.size()) << "the answer is the last frame";
        }
        // On a busy line the echo alone, or a part of it, never decides.
        for (std::size_t n = 1; n <= c.echo; ++n)
            EXPECT_FALSE(scanReply(*c.request, std::span(c.received).first(n), false, c.line).decided) << n;
    }
}

// Every prefix of an answer waits for more, and the whole of it is decided at once: the answer ends
// at its length, not at a silence after it.
TEST(RtuReplyTest, AnAnswerEndsAtItsLength) {
    // kReadAnswer is 9 bytes. Each prefix from 0 to 8 bytes waits, and the ninth byte decides
    // while the line is still busy.
    for (const Bytes& answer : {kReadAnswer, kBlockAnswer}) {
        const ModbusRequest& request = answer == kReadAnswer ? kRead : kBlock;
        for (std::size_t n = 0; n < answer.size(); ++n)
            EXPECT_FALSE(scanReply(request, std::span(answer).first(n), false).decided) << n;
        EXPECT_TRUE(scanReply(request, answer, false).decided);
    }
}

TEST(RtuReplyTest, WaitsComeFromTheBaudRate) {
    using std::chrono::microseconds;
    // At 38400 baud a character of 11 bits takes 286.46 µs, given as 287. Above 19200 baud the
    // gaps are fixed times, and endGap also carries kDeliveryAllowance.
    const RtuTiming line = rtuTiming(38400);
    EXPECT_EQ(line.character, microseconds(287));
    EXPECT_EQ(line.frameGap, microseconds(1750));
    EXPECT_EQ(line.endGap, microseconds(750) + kDeliveryAllowance);
    // A status read: 8 + 7 characters, a gap, twice the library's 50 ms.
    const ModbusRequest status{ModbusRequest::Kind::Read, 255, 0x100, 1, 0, {}};
    // 8 request bytes (station, code, start, count, CRC) plus 7 answer bytes (station, code, byte
    // count, one register, CRC) give 15 × 287 + 1750 + 100000 = 106055 µs.
    EXPECT_EQ(line.responseTimeout(status), microseconds(15 * 287 + 1750 + 100000));
    // The largest block: 237 + 17 characters.
    const ModbusRequest block{ModbusRequest::Kind::ReadWrite, 255, 0, 6, 0, std::vector<std::uint16_t>(112)};
    // 237 request bytes are 1 + 1 + 2 + 2 + 2 + 2 + 1 + 224 + 2. The answer's 17 bytes are 1 + 1 +
    // 1 + 12 + 2 for the six registers read.
    EXPECT_EQ(line.responseTimeout(block), microseconds(254 * 287 + 1750 + 100000));
    // Below 19200 baud the gaps are counted in characters.
    const RtuTiming slow = rtuTiming(9600);
    // 3.5 characters of 11 bits at 9600 baud, 385000000 / 96000, which truncates to 4010 µs.
    EXPECT_EQ(slow.frameGap, microseconds(35 * 11 * 1000000 / 96000));
    EXPECT_EQ(rtuTiming(38400, {5, 5, 20}).turnaround, std::chrono::milliseconds(40));
}

}  // namespace
}  // namespace download
