#include "download/rtu_master.h"

#include <gtest/gtest.h>

#include "rtu_frames.h"
#include "download/rtu_reply.h"
#include "scripted_port.h"
#include "task_loop.h"

namespace download {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::Chunk;
using testing::Clock;
using testing::PortScript;
using testing::ScriptedPort;
using testing::TaskLoop;
using testing::Bytes;
using testing::damagedCrc;
using testing::withCrc;

constexpr std::uint16_t kStatus = 0x100;
constexpr std::uint16_t kMarker = 0xA5A5;
// A short answer time-out keeps the silent cases quick: the turnaround allowance is twice it.
constexpr LinkTiming kQuick{5, 5, 10};

Answer whole(Bytes bytes, std::chrono::microseconds after = 1ms) { return {{after, std::move(bytes)}}; }

Answer byteByByte(const Bytes& bytes) {
    Answer answer;
    for (std::size_t i = 0; i < bytes.size(); ++i) answer.push_back({1ms + i * 300us, {bytes[i]}});
    return answer;
}

const Bytes kStatusAnswer = withCrc({255, 3, 2, 0x20, 0x01});

// The owner's side of a link: the notifications, and what the trace said of each answer.
struct Owner : ModbusNotifySink {
    std::vector<int> codes;
    std::vector<TraceFrame> answers;
    std::function<void(int)> onCode;
    void onModbusNotify(int code) override {
        codes.push_back(code);
        if (onCode) onCode(code);
    }
};

struct RtuMasterTest : ::testing::Test {
    std::shared_ptr<PortScript> script = std::make_shared<PortScript>();
    TaskLoop loop;
    Owner owner;
    RtuMaster master{loop, [this] { return std::make_unique<ScriptedPort>(script); }};

    void open(const LinkTiming& timing = kQuick) {
        master.setTrace([this](const TraceFrame& frame) {
            if (!frame.isRequest) owner.answers.push_back(frame);
        });
        ASSERT_TRUE(master.ModbusInit(&owner, "COM1", SerialFraming{}, kLinkBaud));
        master.ModbusSetProperty(timing);
    }
    void script_(std::initializer_list<Answer> answers) {
        std::lock_guard lock(script->mutex);
        script->answers.insert(script->answers.end(), answers);
    }
    bool waitForCodes(std::size_t n) {
        // Generous: a loaded machine may keep the I/O thread waiting long; a passing test never waits it out.
        return loop.runUntil([&] { return owner.codes.size() >= n; }, 20s);
    }
};

TEST_F(RtuMasterTest, ClassifiesEachAnswerAndRefreshesOnlyFromAGoodOne) {
    struct Case {
        const char* what;
        Answer answer;
        AnswerKind kind;
    };
    const Case cases[] = {
        {"whole", whole(kStatusAnswer), AnswerKind::Answered},
        {"byte by byte", byteByByte(kStatusAnswer), AnswerKind::Answered},
        {"after noise", {{1ms, {0x00, 0xFF, 0x42}}, {2ms, kStatusAnswer}}, AnswerKind::Answered},
        {"after another station's frame", {{1ms, withCrc({9, 3, 2, 1, 2})}, {3ms, kStatusAnswer}},
         AnswerKind::Answered},
        {"with a bad CRC", whole(damagedCrc(kStatusAnswer)), AnswerKind::Damaged},
        {"refused", whole(withCrc({255, 0x83, 2})), AnswerKind::Exception},
        {"cut short", whole(Bytes(kStatusAnswer.begin(), kStatusAnswer.end() - 1)), AnswerKind::Damaged},
        {"silent", {}, AnswerKind::Silent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script = std::make_shared<PortScript>();
        owner.codes.clear();
        owner.answers.clear();
        script_({c.answer});
        open();
        master.ModbusSetRegValue(kStation, kStatus, kMarker);
        master.ModbusAddReadRegCmd(kStation, kStatus, 1);
        ASSERT_TRUE(waitForCodes(1));
        EXPECT_EQ(owner.codes[0], c.kind == AnswerKind::Answered ? kModbusAnswer : kModbusNoAnswer);
        ASSERT_EQ(owner.answers.size(), 1u);
        EXPECT_EQ(owner.answers[0].kind, c.kind);
        if (c.kind == AnswerKind::Exception) {
            EXPECT_EQ(owner.answers[0].exceptionCode, 2);
        }
        EXPECT_EQ(master.ModbusGetRegValue(kStation, kStatus), c.kind == AnswerKind::Answered ? 0x2001 : kMarker);
        master.ModbusClose();
        EXPECT_FALSE(script->open);
    }
}

// An answer that comes after its request's time-out belongs to no request: the request counts as
// unanswered, and the late bytes are dropped before the next request goes out.
TEST_F(RtuMasterTest, ALateAnswerIsNotTakenForTheNextOne) {
    open();
    // The late answer comes while the owner handles the time-out: after the request's time-out by any
    // measure, however late the machine wakes the I/O thread.
    script_({Answer{}, whole(withCrc({255, 3, 2, 0x22, 0x22}))});
    owner.onCode = [&](int code) {
        if (code != kModbusNoAnswer) return;
        {
            std::lock_guard lock(script->mutex);
            script->incoming.emplace_front(Clock::now(), withCrc({255, 3, 2, 0x11, 0x11}));
        }
        script->arrived.notify_all();
    };
    master.ModbusAddReadRegCmd(kStation, kStatus, 1);
    ASSERT_TRUE(waitForCodes(2));
    EXPECT_EQ(owner.codes, (std::vector<int>{kModbusNoAnswer, kModbusAnswer}));
    EXPECT_EQ(master.ModbusGetRegValue(kStation, kStatus), 0x2222);
}

// Whether an unanswered one-shot goes again is the caller's choice: left queued it does, deleted it does not.
TEST_F(RtuMasterTest, AnUnansweredWriteGoesAgainOnlyWhileLeftQueued) {
    const std::uint16_t value = 0x55;
    const ModbusRequest write{ModbusRequest::Kind::Write, kStation, 0, 0, 0x200, {value}};
    const ModbusRequest read{ModbusRequest::Kind::Read, kStation, kStatus, 1, 0, {}};
    for (const bool recheck : {false, true}) {
        SCOPED_TRACE(recheck ? "the caller reads the status instead" : "the caller leaves it queued");
        script = std::make_shared<PortScript>();
        owner.codes.clear();
        const Bytes second = recheck ? kStatusAnswer : withCrc({255, 6, 0x02, 0x00, 0x00, 0x55});
        script_({Answer{}, whole(second)});
        owner.onCode = [&](int code) {
            if (code != kModbusNoAnswer || !recheck) return;
            master.ModbusDeleteReadCmd();
            master.ModbusDeleteWriteCmd();
            master.ModbusAddReadRegCmd(kStation, kStatus, 1);
        };
        open();
        master.ModbusAddWriteRegCmd(kStation, 0x200, 1, &value);
        ASSERT_TRUE(waitForCodes(2));
        master.ModbusClose();
        EXPECT_EQ(owner.codes, (std::vector<int>{kModbusNoAnswer, kModbusAnswer}));
        ASSERT_GE(script->written.size(), 2u);
        EXPECT_EQ(script->written[0].bytes, requestFrame(write));
        EXPECT_EQ(script->written[1].bytes, requestFrame(recheck ? read : write));
    }
}

TEST_F(RtuMasterTest, ACombinedRequestGoesOnceAndRefreshesItsReads) {
    open();
    script_({whole(withCrc({255, 23, 2, 0xBE, 0xEF}))});
    const std::uint16_t values[] = {7, 8, 9};
    master.ModbusAddReadWriteRegCmd(kStation, 0x300, 1, 0x400, 3, values);
    ASSERT_TRUE(waitForCodes(1));
    EXPECT_EQ(owner.codes[0], kModbusAnswer);
    EXPECT_EQ(master.ModbusGetRegValue(kStation, 0x300), 0xBEEF);
    loop.runUntil([] { return false; }, 50ms);
    EXPECT_EQ(script->writes(), 1u) << "an answered one-shot leaves the queue";
    EXPECT_EQ(script->written[0].bytes,
              requestFrame({ModbusRequest::Kind::ReadWrite, kStation, 0x300, 1, 0x400, {7, 8, 9}}));
}

// Each request waits for 3.5 characters of silence after the last byte of the answer before it.
TEST_F(RtuMasterTest, ARequestFollowsTheLastAnswerAfterThreeAndAHalfCharacters) {
    open();
    for (int i = 0; i < 5; ++i) script_({whole(kStatusAnswer)});
    master.ModbusAddReadRegCmd(kStation, kStatus, 1);
    ASSERT_TRUE(waitForCodes(5));
    master.ModbusClose();
    ASSERT_GE(script->written.size(), 5u);
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_GE(script->written[i].at - script->delivered[i - 1], rtuTiming(kLinkBaud).frameGap) << i;
}

// The close interrupts the I/O thread's wait for an answer instead of waiting it out: with a response
// time-out of ten seconds, a close that took half of it would have waited.
TEST_F(RtuMasterTest, CloseInterruptsTheWaitAndLeavesNothingOpen) {
    constexpr LinkTiming kSlowPlc{5, 5, 5000};
    open(kSlowPlc);
    master.ModbusAddReadRegCmd(kStation, kStatus, 1);  // never answered
    ASSERT_TRUE(loop.runUntil([&] { return script->writes() >= 1; }, 20s));
    const auto started = Clock::now();
    master.ModbusClose();
    const ModbusRequest status{ModbusRequest::Kind::Read, kStation, kStatus, 1, 0, {}};
    EXPECT_LT(Clock::now() - started, rtuTiming(kLinkBaud, kSlowPlc).responseTimeout(status) / 2);
    EXPECT_FALSE(script->open);
    const std::size_t writes = script->writes();
    loop.runUntil([] { return false; }, 150ms);
    EXPECT_TRUE(owner.codes.empty()) << "nothing is notified after the close";
    EXPECT_EQ(script->writes(), writes);
}

// The step that handles a notification may close the link; the I/O thread then ends without another request.
TEST_F(RtuMasterTest, ANotificationMayCloseTheLink) {
    open();
    script_({whole(kStatusAnswer), whole(kStatusAnswer)});
    owner.onCode = [&](int) { master.ModbusClose(); };
    master.ModbusAddReadRegCmd(kStation, kStatus, 1);
    ASSERT_TRUE(waitForCodes(1));
    loop.runUntil([] { return false; }, 50ms);
    EXPECT_EQ(owner.codes.size(), 1u);
    EXPECT_EQ(script->writes(), 1u);
    EXPECT_FALSE(script->open);
}

TEST_F(RtuMasterTest, APortThatGoesAwayIsALostLink) {
    open();
    {
        std::lock_guard lock(script->mutex);
        script->failed = true;
    }
    script->arrived.notify_all();
    master.ModbusAddReadRegCmd(kStation, kStatus, 1);
    ASSERT_TRUE(waitForCodes(1));
    EXPECT_EQ(owner.codes, std::vector<int>{kModbusLinkLost});
    master.ModbusClose();
    EXPECT_FALSE(script->open);
}

// On a two-wire line every request comes back before its answer. The echo is never an answer: a
// single-register write (answered with its own bytes) whose echo came but whose answer did not is
// unanswered, and an answer that takes the whole turnaround after the echo is still its answer.
TEST_F(RtuMasterTest, AnEchoIsNeverAnAnswer) {
    const std::uint16_t value = 0x55;
    const ModbusRequest status{ModbusRequest::Kind::Read, kStation, kStatus, 1, 0, {}};
    const ModbusRequest write{ModbusRequest::Kind::Write, kStation, 0, 0, 0x200, {value}};
    const Bytes writeAnswer = requestFrame(write);
    const auto echoed = [](const ModbusRequest& request, std::optional<Bytes> answer,
                           std::chrono::microseconds after = 2ms) {
        Answer chunks{{0us, requestFrame(request)}};
        if (answer) chunks.push_back({after, *answer});
        return chunks;
    };
    struct Case {
        const char* what;
        Answer writeAnswered;
        int code;
    };
    const Case cases[] = {
        {"the echo alone", echoed(write, std::nullopt), kModbusNoAnswer},
        {"the echo and the answer", echoed(write, writeAnswer), kModbusAnswer},
        {"the answer long after the echo", echoed(write, writeAnswer, 60ms), kModbusAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script = std::make_shared<PortScript>();
        owner.codes.clear();
        owner.answers.clear();
        // The status read shows the line echoing; the write follows it.
        script_({echoed(status, kStatusAnswer), c.writeAnswered});
        owner.onCode = [&](int) {
            if (owner.codes.size() != 1) return;
            master.ModbusDeleteReadCmd();
            master.ModbusAddWriteRegCmd(kStation, 0x200, 1, &value);
        };
        open(kLinkTiming);
        master.ModbusAddReadRegCmd(kStation, kStatus, 1);
        ASSERT_TRUE(waitForCodes(2));
        EXPECT_EQ(master.ModbusGetRegValue(kStation, kStatus), 0x2001);
        master.ModbusClose();
        EXPECT_EQ(owner.codes, (std::vector<int>{kModbusAnswer, c.code}));
        ASSERT_EQ(owner.answers.size(), 2u);
        EXPECT_EQ(owner.answers[0].echo, requestFrame(status)) << "the trace shows the echo as such";
        EXPECT_EQ(owner.answers[0].bytes, kStatusAnswer);
        EXPECT_EQ(owner.answers[1].echo, requestFrame(write));
    }
}

// A thread woken late by a busy machine reads what is waiting before it calls the line silent: the
// rest of an answer that came in time is not taken for a pause within it.
TEST_F(RtuMasterTest, ALateWakeReadsWhatCameBeforeCallingTheLineSilent) {
    script->wakeLate = 30ms;
    const Bytes first(kStatusAnswer.begin(), kStatusAnswer.begin() + 3);
    const Bytes rest(kStatusAnswer.begin() + 3, kStatusAnswer.end());
    script_({Answer{{1ms, first}, {6ms, rest}}});
    open(kLinkTiming);
    master.ModbusAddReadRegCmd(kStation, kStatus, 1);
    ASSERT_TRUE(waitForCodes(1));
    EXPECT_EQ(master.ModbusGetRegValue(kStation, kStatus), 0x2001);
    master.ModbusClose();
    EXPECT_EQ(owner.codes, std::vector<int>{kModbusAnswer});
}

// How late answers come, from the request's last byte on the line to the answer's first at the PC.
TEST_F(RtuMasterTest, MeasuresHowLateAnswersCome) {
    EXPECT_FALSE(master.medianAnswerDelay()) << "no answer yet";
    for (int i = 0; i < 5; ++i) script_({whole(kStatusAnswer, 20ms)});
    open(kLinkTiming);
    master.ModbusAddReadRegCmd(kStation, kStatus, 1);
    ASSERT_TRUE(waitForCodes(5));
    master.ModbusClose();
    const auto median = master.medianAnswerDelay();
    ASSERT_TRUE(median);
    const ModbusRequest status{ModbusRequest::Kind::Read, kStation, kStatus, 1, 0, {}};
    const RtuTiming line = rtuTiming(kLinkBaud);
    // The script's answer comes whole 20 ms after the write: later than the line needs by 20 ms less the
    // request's and the answer's time on the line and a frame gap.
    const auto lineNeeds = line.wire(requestFrame(status).size()) + line.frameGap + line.wire(kStatusAnswer.size());
    EXPECT_GE(*median, 20ms - lineNeeds);
    EXPECT_LT(*median, 20ms + 2s) << "a margin for a busy machine";
    ASSERT_FALSE(owner.answers.empty());
    EXPECT_TRUE(owner.answers[0].answerDelayMicros) << "each answer's trace carries it";
}

TEST_F(RtuMasterTest, TheLineIsOpenedAsAskedUnlessOverridden) {
    open();
    EXPECT_EQ(script->line.baud, kLinkBaud);
    EXPECT_EQ(script->line.parity, common::Parity::Even);
    EXPECT_EQ(script->line.stopBits, 1);
    EXPECT_TRUE(script->line.raiseDtr && script->line.raiseRts);
    master.ModbusClose();
    master.setLineOverrides({common::Parity::None, StopBits::Two});
    open();
    EXPECT_EQ(script->line.parity, common::Parity::None);
    EXPECT_EQ(script->line.stopBits, 2);
}

}  // namespace
}  // namespace download
