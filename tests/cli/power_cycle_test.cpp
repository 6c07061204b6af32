// plcburn write against the simulated PLC paced at the line rate, switched off and on (SIGUSR1) at
// random moments of the download: no run may hang, and none may report success with a flash that
// differs from what an undisturbed download leaves.
//
// One moment is beyond any check the tool can make: the PLC restarts after it last confirmed its
// page and before the program command reaches it. The restarted loader then programs its empty buffer, and the
// status it shows afterwards is the same as if all had gone well. The simulator's trace tells such
// runs apart: the first request the restarted loader hears is the program command. They may end
// either way, and are counted.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/program_source.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using wpgtest::ChildProcess;
using wpgtest::TempDir;

constexpr unsigned kSeed = 20240611;
constexpr int kRunsPerProtocol = 14;
constexpr int kRunsAtOnce = 4;  // each run mostly waits on the paced line

// Two pages of the 4 KiB loader, five of the 1 KiB one.
std::string programSource() {
    std::string source;
    for (int i = 0; i < 260; ++i) source += "LD X" + std::to_string(i % 8) + "\nMOV K" + std::to_string(i) + " D10\n";
    return source + "END\n";
}

struct Protocol {
    const char* name;  // as plcsim takes it
    const char* model;
    std::string programCommand;  // the frame that tells the loader to program its page, in the trace's hex
};

const Protocol k4k{"4k", "0", "ff 06 07 c0 fd ed"};            // write 65005 to 1984
const Protocol k1k{"1k", "1", "ff 10 03 d8 00 05 0a ee 4a"};  // write 61002 and its arguments from 984

void PrintTo(const Protocol& p, std::ostream* os) { *os << p.name; }

struct RunResult {
    std::optional<int> exitCode;  // nothing: it hung
    std::string err;              // plcburn's
    std::string trace;            // plcsim's
    std::vector<std::uint8_t> flash;
    double seconds = 0;
};

// One download; the PLC is switched off and on `powerCycleAfter` after plcburn starts, if given.
// `faults` go to the simulator, which is paced at the line rate unless they say otherwise.
RunResult runDownload(const Protocol& protocol, const std::string& program, const std::filesystem::path& dir,
                      std::optional<Clock::duration> powerCycleAfter, Clock::duration allowed,
                      const std::vector<std::string>& faults = {"--pace"},
                      const std::vector<std::string>& burnOptions = {}) {
    RunResult result;
    const std::string dump = (dir / "flash.bin").string();
    std::vector<std::string> simulator = {"--protocol", protocol.name, "--trace", "--dump", dump};
    simulator.insert(simulator.end(), faults.begin(), faults.end());
    ChildProcess plc(PLCSIM_EXE, simulator, {.errPath = (dir / "trace").string(), .pipeStdout = true});
    const std::string serving = plc.started() ? plc.readLine() : "";
    const std::string prefix = "plcsim: serving on ";
    if (!serving.starts_with(prefix)) {
        result.err = "plcsim did not start: " + serving;
        result.exitCode = -2;
        return result;
    }
    const auto started = Clock::now();
    std::vector<std::string> burnArgs = {"write",  program, "--model", protocol.model,
                                         "--port", serving.substr(prefix.size()), "--yes"};
    burnArgs.insert(burnArgs.end(), burnOptions.begin(), burnOptions.end());
    ChildProcess burn(PLCBURN_EXE, burnArgs, {.errPath = (dir / "err").string()});
    if (powerCycleAfter) {
        std::this_thread::sleep_until(started + *powerCycleAfter);
        plc.signal(SIGUSR1);
    }
    result.exitCode = burn.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(started + allowed - Clock::now()));
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    plc.signal(SIGTERM);  // writes the dump
    plc.waitFor(10s);
    result.err = wpgtest::readText(dir / "err");
    result.trace = wpgtest::readText(dir / "trace");
    result.flash = wpgtest::readFile(dump);
    return result;
}

// `count` downloads, kRunsAtOnce at a time, each in a folder of its own under `dir`.
template <typename Download>
std::vector<RunResult> runAll(const std::filesystem::path& dir, std::size_t count, Download download) {
    std::vector<RunResult> results(count);
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kRunsAtOnce; ++w)
        workers.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                const auto runDir = dir / ("run" + std::to_string(i));
                std::filesystem::create_directory(runDir);
                results[i] = download(i, runDir);
            }
        });
    for (auto& worker : workers) worker.join();
    return results;
}

// The first request the restarted loader heard was the program command itself.
bool restartUnseeable(const RunResult& run, const Protocol& protocol) {
    std::istringstream lines(run.trace);
    std::string line;
    bool restarted = false;
    while (std::getline(lines, line)) {
        if (line.find("power cycle: the loader starts") != std::string::npos) restarted = true;
        const auto frame = line.find("] <- ");
        if (restarted && frame != std::string::npos) return line.compare(frame + 5, protocol.programCommand.size(),
                                                                           protocol.programCommand) == 0;
    }
    return false;
}

class PowerCycle : public ::testing::TestWithParam<Protocol> {};

TEST_P(PowerCycle, NoRunHangsOrEndsInSuccessWithAWrongFlash) {
    const Protocol& protocol = GetParam();
    TempDir dir;
    const std::string program = dir.write("program.wpg", wpgtest::compileSource(programSource()).bytes);

    // An undisturbed download: what the flash must hold after any success, and how long it takes.
    std::filesystem::create_directory(dir.path() / "clean");
    const RunResult clean = runDownload(protocol, program, dir.path() / "clean", std::nullopt, 60s);
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    ASSERT_FALSE(clean.flash.empty());
    const auto duration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clean.seconds));
    const auto allowed = 4 * duration + 30s;  // a loaded machine may starve a run for seconds

    std::mt19937 random(kSeed);
    std::uniform_int_distribution<std::int64_t> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count());
    std::vector<std::chrono::microseconds> moments;
    for (int i = 0; i < kRunsPerProtocol; ++i) moments.emplace_back(moment(random));

    const std::vector<RunResult> results = runAll(dir.path(), moments.size(), [&](std::size_t i, const auto& runDir) {
        return runDownload(protocol, program, runDir, moments[i], allowed);
    });

    int succeeded = 0;
    int failed = 0;
    int unseeable = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RunResult& run = results[i];
        SCOPED_TRACE("run " + std::to_string(i) + ", power cycle after " + std::to_string(moments[i].count()) +
                     " us (seed " + std::to_string(kSeed) + ")");
        ASSERT_TRUE(run.exitCode.has_value()) << "hung: still running after " << run.seconds << " s\n" << run.err;
        if (restartUnseeable(run, protocol)) {
            ++unseeable;
            continue;
        }
        if (*run.exitCode == 0) {
            ++succeeded;
            EXPECT_EQ(run.flash, clean.flash) << "success with a wrong flash\n" << run.err;
        } else {
            ++failed;
            EXPECT_EQ(*run.exitCode, 4) << run.err;
            EXPECT_NE(run.err.find("PLC程序烧写失败!"), std::string::npos) << run.err;
        }
    }
    std::printf("%s: %d runs succeeded, %d failed, %d restarted where no check can see it\n", protocol.name,
                succeeded, failed, unseeable);
}

INSTANTIATE_TEST_SUITE_P(Protocols, PowerCycle, ::testing::Values(k4k, k1k),
                         [](const auto& p) { return std::string("loader") + p.param.name; });

// A line that loses requests, and a PLC that restarts at the worst moments the tool can know of: right
// after an erase or program command was lost (while the tool waits for its answer), or as a seeded
// request arrives. An unanswered command must never simply go again to a loader that may have lost the
// page; every run ends with the flash equal to the image, or with the failure text and exit 4.
struct CampaignRun {
    unsigned seed;
    std::vector<std::string> faults;
};

std::vector<CampaignRun> campaignRuns() {
    std::vector<CampaignRun> runs;
    for (unsigned seed = 1; seed <= 12; ++seed)
        runs.push_back({seed, {"--drop", "0.1", "--restart-on-lost-command", "--seed", std::to_string(seed)}});
    std::mt19937 random(kSeed);
    std::uniform_int_distribution<int> request(1, 120);  // within either download's requests
    for (unsigned seed = 101; seed <= 110; ++seed)
        runs.push_back({seed,
                        {"--drop", "0.05", "--garble", "0.05", "--restart-on-lost-command", "--power-cycle-at",
                         std::to_string(request(random)), "--seed", std::to_string(seed)}});
    return runs;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// Each campaign run's faults, with `line` (the adapter's) in front.
void runCampaign(const Protocol& protocol, const std::vector<std::string>& line) {
    TempDir dir;
    const std::string program = dir.write("program.wpg", wpgtest::compileSource(programSource()).bytes);
    std::filesystem::create_directory(dir.path() / "clean");
    const RunResult clean = runDownload(protocol, program, dir.path() / "clean", std::nullopt, 60s, {});
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    ASSERT_FALSE(clean.flash.empty());

    std::vector<CampaignRun> runs = campaignRuns();
    for (CampaignRun& run : runs) run.faults.insert(run.faults.begin(), line.begin(), line.end());
    const std::vector<RunResult> results = runAll(dir.path(), runs.size(), [&](std::size_t i, const auto& runDir) {
        return runDownload(protocol, program, runDir, std::nullopt, 90s, runs[i].faults);
    });

    int succeeded = 0;
    int failed = 0;
    int uncertain = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const RunResult& run = results[i];
        SCOPED_TRACE("plcsim " + joined(runs[i].faults));
        ASSERT_TRUE(run.exitCode.has_value()) << "hung: still running after " << run.seconds << " s\n" << run.err;
        if (*run.exitCode == 0) {
            ++succeeded;
            EXPECT_EQ(run.flash, clean.flash) << "success with a wrong flash\n" << run.err << run.trace;
            continue;
        }
        ++failed;
        EXPECT_EQ(*run.exitCode, 4) << run.err;
        EXPECT_NE(run.err.find("PLC程序烧写失败!"), std::string::npos) << run.err;
        if (run.err.find("it may have restarted") != std::string::npos) ++uncertain;
    }
    std::printf("%s%s: %d runs succeeded, %d failed (%d after an unanswered program command)\n", protocol.name,
                line.empty() ? "" : (" " + joined(line)).c_str(), succeeded, failed, uncertain);
    EXPECT_GT(uncertain, 0) << "no program command was lost before a restart: the campaign tested nothing";
    EXPECT_GT(succeeded, 0) << "lost requests alone must not end every download";
}

TEST_P(PowerCycle, LostCommandsAndRestartsNeverEndInAFalseSuccess) { runCampaign(GetParam(), {}); }

// A two-wire adapter hands back every request before its answer: the echo of a lost command must never
// pass for its answer.
TEST_P(PowerCycle, LostCommandsAndRestartsBehindAnEchoNeverEndInAFalseSuccess) { runCampaign(GetParam(), {"--echo"}); }

// The lines real USB-RS485 adapters make, as the simulator plays them: an adapter that hands back
// every request, one that holds what it receives until its latency timer ticks, answers that reach the
// PC in pieces. A clean burn through each leaves the whole image in the flash.
struct LineModel {
    const char* name;
    std::vector<std::string> plcsim;
};

TEST_P(PowerCycle, EveryAdaptersLineBurnsTheWholeImage) {
    const Protocol& protocol = GetParam();
    const std::vector<LineModel> lines = {
        {"an echo", {"--echo"}},
        {"a 16 ms latency timer", {"--adapter-latency", "16"}},
        {"answers in pieces", {"--split-answers", "10", "--seed", "7"}},
        {"an echo behind a 16 ms latency timer", {"--echo", "--adapter-latency", "16"}},
    };
    TempDir dir;
    const std::string program = dir.write("program.wpg", wpgtest::compileSource(programSource()).bytes);
    std::filesystem::create_directory(dir.path() / "clean");
    const RunResult clean = runDownload(protocol, program, dir.path() / "clean", std::nullopt, 60s, {});
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    const std::vector<RunResult> results = runAll(dir.path(), lines.size(), [&](std::size_t i, const auto& runDir) {
        return runDownload(protocol, program, runDir, std::nullopt, 90s, lines[i].plcsim);
    });
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].name);
        ASSERT_TRUE(results[i].exitCode.has_value()) << "hung\n" << results[i].err;
        EXPECT_EQ(*results[i].exitCode, 0) << results[i].err;
        EXPECT_EQ(results[i].flash, clean.flash);
    }
}

// The request, counted from 1 as the simulator counts them, that first commands a page to be programmed.
std::optional<std::uint64_t> firstProgramCommand(const RunResult& run, const Protocol& protocol) {
    std::istringstream lines(run.trace);
    std::string line;
    std::uint64_t requests = 0;
    while (std::getline(lines, line)) {
        const auto frame = line.find("] <- ");
        if (frame == std::string::npos) continue;
        ++requests;
        if (line.compare(frame + 5, protocol.programCommand.size(), protocol.programCommand) == 0) return requests;
    }
    return std::nullopt;
}

// Behind an echo the PLC's own answer is what counts: a PLC that restarts as a program command reaches
// it (the command's echo comes back, its answer never does) ends the burn with the failure text, and a
// PLC switched off gives the no-answer ending. The line vanishing (an adapter pulled out) is the lost link.
TEST_P(PowerCycle, BehindAnEchoOnlyThePlcsOwnAnswerCounts) {
    const Protocol& protocol = GetParam();
    TempDir dir;
    const std::string program = dir.write("program.wpg", wpgtest::compileSource(programSource()).bytes);
    std::filesystem::create_directory(dir.path() / "clean");
    const RunResult clean = runDownload(protocol, program, dir.path() / "clean", std::nullopt, 60s, {"--echo"});
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    const std::optional<std::uint64_t> program1 = firstProgramCommand(clean, protocol);
    ASSERT_TRUE(program1) << clean.trace;

    struct Case {
        const char* what;
        std::vector<std::string> plcsim;
        std::vector<std::string> burn;
        std::string text;  // on stderr
    };
    const std::vector<Case> cases = {
        {"a restart as the program command arrives",
         {"--echo", "--power-cycle-at", std::to_string(*program1)},
         {},
         "it may have restarted"},
        {"a PLC switched off", {"--echo", "--silent"}, {"--timeout", "2"}, "no answer from the PLC's loader"},
        {"the line vanishing", {"--echo", "--vanish-at", std::to_string(*program1 - 3)}, {}, "串口已断开"},
    };
    const std::vector<RunResult> results = runAll(dir.path(), cases.size(), [&](std::size_t i, const auto& runDir) {
        return runDownload(protocol, program, runDir, std::nullopt, 60s, cases[i].plcsim, cases[i].burn);
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RunResult& run = results[i];
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(run.exitCode.has_value()) << "hung: still running after " << run.seconds << " s\n" << run.err;
        EXPECT_EQ(*run.exitCode, 4) << run.err;
        EXPECT_NE(run.err.find(cases[i].text), std::string::npos) << run.err << run.trace;
    }
    EXPECT_NE(results[0].err.find("PLC程序烧写失败!"), std::string::npos) << results[0].err;
}

}  // namespace
