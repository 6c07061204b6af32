// Automatic mode's loop on one port, step by step: the test plays the port's exchange (a station that
// writes down what it is asked), the library the probe reads through, and the clock.
#include "cli/production.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "download/scripted_modbus.h"
#include "download/task_loop.h"

namespace cli {
namespace {

using namespace std::chrono_literals;
using download::LinkOutcome;
using Lines = std::vector<std::string>;
using State = ProductionLine::State;

CommandResult ended(std::string command, std::optional<LinkOutcome> outcome, int status) {
    CommandResult result;
    result.command = std::move(command);
    result.linkOutcome = outcome;
    result.status = status;
    result.outcome = outcome ? std::string(outcomeName(*outcome)) : "refused";
    return result;
}

const CommandResult kDownloaded = ended("write", LinkOutcome::Downloaded, kExitOk);
const CommandResult kFailed = ended("write", LinkOutcome::DownloadFailed, kExitLink);

// The port's exchange as the loop sees it: every call written down. A stop ends the running command
// at once with a stop's outcome, as the link does.
class FakeStation : public UnitStation {
public:
    Lines calls;
    bool waiting = true;  // the running write still waits for a loader
    ProductionLine* line = nullptr;
    std::string runningCommand = "write";  // the command line starts the first unit's write

    void startWrite() override {
        calls.push_back("start write");
        runningCommand = "write";
    }
    void startRun() override {
        calls.push_back("start run");
        runningCommand = "run";
    }
    bool waitingForLoader() const override { return waiting; }
    void stopCommand() override {
        calls.push_back("stop");
        line->commandEnded(ended(runningCommand, LinkOutcome::Stopped, 130));
    }
    void logCommand(const CommandResult& result, int unit) override {
        calls.push_back("log " + result.command + " " + result.outcome + " unit " + std::to_string(unit));
    }
    void unitEnded(int unit, UnitOutcome outcome, const UnitTally& tally) override {
        const char* word = outcome == UnitOutcome::Burnt ? "burnt" : outcome == UnitOutcome::Failed ? "failed" : "stopped";
        calls.push_back("unit " + std::to_string(unit) + " " + word + " (" + tallyText(tally) + ")");
    }
    void nextUnitWanted() override { calls.push_back("next unit wanted"); }
    void showWaiting(std::string) override {}
    void decision(std::string_view) override {}
    void portRefused(const host::PortOpenError&) override { calls.push_back("port failed"); }
    void portLost() override { calls.push_back("port lost"); }
    void loopEnded() override { calls.push_back("loop ended"); }

    Lines take() {
        Lines taken;
        taken.swap(calls);
        return taken;
    }
};

class ProductionLoop : public ::testing::Test {
protected:
    FakeStation station;
    download::testing::TaskLoop owner;
    download::testing::ScriptedModbus modbus;
    ProductionLine::Clock::time_point now{};
    ProductionLine::Goal goal;
    std::unique_ptr<ProductionLine> line;

    void start(plc::Loader loader = plc::Loader::Page1k) {
        line = std::make_unique<ProductionLine>(station, owner, modbus, "/dev/ttyUSB0", loader, goal,
                                                [this] { return now; });
        station.line = line.get();
        station.waiting = true;
        station.runningCommand = "write";
    }

    // The first unit's write takes its PLC's loader and ends with `result`.
    void burnFirst(const CommandResult& result) {
        burning();
        line->commandEnded(result);
        owner.drain();  // the probe opens from the loop
    }
    void burning() {
        station.waiting = false;
        line->frameSeen(download::LinkState::Send1kBlock, {});
    }

    // One probe: the clock ticks, a read goes out and comes back answered or not.
    void probe(bool answered, std::chrono::milliseconds after = kProbeInterval) {
        now += after;
        line->tick();
        line->onModbusNotify(answered ? download::kModbusAnswer : download::kModbusNoAnswer);
        owner.drain();
    }
};

TEST_F(ProductionLoop, BurnsUnitAfterUnitOnceEachHasGone) {
    goal.count = 2;
    start();
    burnFirst(kDownloaded);
    EXPECT_EQ(station.take(), (Lines{"log write downloaded unit 1", "unit 1 burnt (1 burnt, 0 failed)",
                                     "next unit wanted"}));
    EXPECT_EQ(line->state(), State::AwaitingRemoval);
    EXPECT_EQ(modbus.take(), (Lines{"init /dev/ttyUSB0 8,2,0 38400", "property 5,5,50", "read 984 x1"}));

    for (int i = 0; i < 4; ++i) probe(false);
    EXPECT_EQ(line->state(), State::AwaitingUnit);
    EXPECT_EQ(line->unit(), 2);
    EXPECT_EQ(station.take(), Lines{"start write"});
    EXPECT_EQ(modbus.calls.back(), "close") << "the write opens the port itself";

    burnFirst(kDownloaded);
    EXPECT_EQ(station.take(),
              (Lines{"log write downloaded unit 2", "unit 2 burnt (2 burnt, 0 failed)", "loop ended"}));
    EXPECT_EQ(line->status(), kExitOk);
}

// What the probe hears decides whether the PLC burnt has gone: nothing at all for a second, over a few
// reads. Anything that answers, even garbled or refused, is still a PLC on the line.
TEST_F(ProductionLoop, PlcHasGoneOnlyAfterASecondOfSilenceOverSeveralReads) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::chrono::milliseconds, bool>> probes;  // (after, answered)
        bool gone;
    };
    const std::vector<Case> cases = {
        {"answers every time", {{250ms, true}, {250ms, true}, {250ms, true}, {250ms, true}, {250ms, true}}, false},
        {"silent for a second", {{250ms, false}, {250ms, false}, {250ms, false}, {250ms, false}}, true},
        {"silent, not yet a second", {{250ms, false}, {250ms, false}, {250ms, false}, {240ms, false}}, false},
        {"a second, but only two reads", {{500ms, false}, {500ms, false}}, false},
        {"an answer starts the silence again",
         {{250ms, false}, {250ms, false}, {250ms, false}, {200ms, true}, {250ms, false}, {250ms, false},
          {250ms, false}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        burnFirst(kDownloaded);
        station.take();
        for (const auto& [after, answered] : c.probes) probe(answered, after);
        EXPECT_EQ(line->state(), c.gone ? State::AwaitingUnit : State::AwaitingRemoval);
        EXPECT_EQ(station.take(), c.gone ? Lines{"start write"} : Lines{});
    }
}

TEST_F(ProductionLoop, GarbledOrRefusedAnswerIsAPlcStillThere) {
    start(plc::Loader::Page4k);
    burnFirst(kDownloaded);
    EXPECT_EQ(modbus.reads.back(), (std::pair<std::uint16_t, std::uint16_t>{1984, 2})) << "the 4 KiB loader's status";
    for (const auto kind : {download::AnswerKind::Damaged, download::AnswerKind::Exception}) {
        for (int i = 0; i < 6; ++i) {
            now += kProbeInterval;
            line->tick();
            download::TraceFrame frame;
            frame.isRequest = false;
            frame.kind = kind;
            line->frameSeen(download::LinkState::Idle, frame);
            line->onModbusNotify(download::kModbusNoAnswer);
        }
        EXPECT_EQ(line->state(), State::AwaitingRemoval);
    }
}

// One read at a time at the clock's pace: the library would otherwise repeat it as fast as the line goes.
TEST_F(ProductionLoop, ProbeReadsOncePerTick) {
    start();
    burnFirst(kDownloaded);
    modbus.take();
    line->tick();
    line->tick();
    EXPECT_EQ(modbus.take(), Lines{}) << "the first read is still out";
    line->onModbusNotify(download::kModbusAnswer);
    EXPECT_EQ(modbus.take(), (Lines{"delete reads", "delete writes"}));
    line->tick();
    EXPECT_EQ(modbus.take(), Lines{"read 984 x1"});
}

TEST_F(ProductionLoop, FailuresAreCountedAndDoNotCountTowardsTheGoal) {
    goal.count = 1;
    start();
    burnFirst(kFailed);
    EXPECT_EQ(station.take(),
              (Lines{"log write download-failed unit 1", "unit 1 failed (0 burnt, 1 failed)", "next unit wanted"}));
    for (int i = 0; i < 4; ++i) probe(false);
    burnFirst(kDownloaded);
    EXPECT_EQ(station.take(), (Lines{"start write", "log write downloaded unit 2", "unit 2 burnt (1 burnt, 1 failed)",
                                     "loop ended"}));
    EXPECT_EQ(line->status(), kExitLink);
}

// write --run: the run follows a good write, in the same unit; a run that fails fails the unit.
TEST_F(ProductionLoop, RunFollowsTheWriteWithinTheUnit) {
    goal.runAfterWrite = true;
    start();
    burning();
    line->commandEnded(kDownloaded);
    EXPECT_EQ(station.take(), Lines{"log write downloaded unit 1"});
    owner.drain();
    EXPECT_EQ(station.take(), Lines{"start run"});
    line->commandEnded(ended("run", LinkOutcome::RunNoAnswer, kExitLink));
    EXPECT_EQ(station.take(),
              (Lines{"log run no-answer unit 1", "unit 1 failed (0 burnt, 1 failed)", "next unit wanted"}));

    start();
    burning();
    line->commandEnded(kFailed);
    owner.drain();
    EXPECT_EQ(station.take(),
              (Lines{"log write download-failed unit 1", "unit 1 failed (0 burnt, 1 failed)", "next unit wanted"}))
        << "no run after a failed write";
}

// Ctrl-C during a burn stops it as the stop button does and counts it; between units it only ends the
// loop: nothing is counted or logged, and no status is owed to it.
TEST_F(ProductionLoop, StopEndsTheLoopAndCountsOnlyABurn) {
    start();
    line->stop();
    EXPECT_EQ(station.take(), (Lines{"stop", "loop ended"})) << "waiting for the first PLC's loader";
    EXPECT_EQ(line->status(), kExitOk);

    start();
    burning();
    line->stop();
    EXPECT_EQ(station.take(), (Lines{"stop", "log write stopped unit 1", "unit 1 stopped (0 burnt, 0 failed, 1 stopped)",
                                     "loop ended"}));
    EXPECT_EQ(line->status(), 130);

    start();
    burnFirst(kDownloaded);
    station.take();
    line->stop();
    EXPECT_EQ(station.take(), Lines{"loop ended"}) << "waiting for the PLC burnt to go";
    EXPECT_EQ(modbus.calls.back(), "close");
    EXPECT_EQ(line->status(), kExitOk);

    // The next write is posted but has not started: there is nothing to stop.
    start();
    burnFirst(kDownloaded);
    for (int i = 0; i < 4; ++i) {
        now += kProbeInterval;
        line->tick();
        line->onModbusNotify(download::kModbusNoAnswer);
    }
    station.take();
    line->stop();
    owner.drain();
    EXPECT_EQ(station.take(), Lines{"loop ended"});
}

// The loader answered since the last frame: the stop comes in the middle of a burn after all.
TEST_F(ProductionLoop, StopJustAfterTheLoaderAnsweredIsABurnStopped) {
    start();
    station.waiting = false;
    line->stop();
    EXPECT_EQ(station.take(), (Lines{"stop", "log write stopped unit 1", "unit 1 stopped (0 burnt, 0 failed, 1 stopped)",
                                     "loop ended"}));
}

// A write that ends before any PLC answered (refused, a port that failed or went away) burnt no unit:
// logged without a number, and the loop ends with its status.
TEST_F(ProductionLoop, EndingBeforeAnyPlcAnsweredEndsTheLoop) {
    const std::vector<CommandResult> endings = {ended("write", LinkOutcome::PortFailed, kExitLink),
                                                ended("write", LinkOutcome::LinkLost, kExitLink),
                                                ended("write", std::nullopt, kExitRefused)};
    for (const CommandResult& ending : endings) {
        SCOPED_TRACE(ending.outcome);
        start();
        line->commandEnded(ending);
        EXPECT_EQ(station.take(), (Lines{"log write " + ending.outcome + " unit 0", "loop ended"}));
        EXPECT_EQ(line->status(), ending.status);
    }
}

TEST_F(ProductionLoop, PortThatFailsWhileAPlcIsAwaitedToGoEndsTheLoop) {
    start();
    modbus.portOpens = false;
    burnFirst(kDownloaded);
    EXPECT_EQ(station.take(), (Lines{"log write downloaded unit 1", "unit 1 burnt (1 burnt, 0 failed)",
                                     "next unit wanted", "port failed", "loop ended"}));
    EXPECT_EQ(line->status(), kExitLink);

    start();
    modbus.portOpens = true;
    burnFirst(kDownloaded);
    station.take();
    line->onModbusNotify(download::kModbusLinkLost);
    EXPECT_EQ(station.take(), (Lines{"port lost", "loop ended"}));
    EXPECT_EQ(line->status(), kExitLink);
}

TEST(Tally, SaysStoppedOnlyWhenABurnWasStopped) {
    EXPECT_EQ(tallyText({12, 1, 0}), "12 burnt, 1 failed");
    EXPECT_EQ(tallyText({0, 0, 1}), "0 burnt, 0 failed, 1 stopped");
}

}  // namespace
}  // namespace cli
