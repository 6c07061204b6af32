// plcburn write and run through the Qt serial layer, over a pseudo-terminal, against the simulated
// PLC; the flash it ends up with must be the translated image byte for byte.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <signal.h>
#include <unistd.h>

#include <regex>

#include <chrono>
#include <map>
#include <memory>
#include <fstream>
#include <sstream>

#include "host/simulator_process.h"
#include "codegen/code_image.h"
#include "codegen/translate.h"
#include "plc/models.h"
#include "support/child_process.h"
#include "support/program_source.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using wpgtest::TempDir;

// Big enough for two 4 KiB pages and nine 1 KiB pages.
std::string largeProgramSource() {
    std::string source;
    for (int i = 0; i < 260; ++i) source += "LD X" + std::to_string(i % 8) + "\nMOV K" + std::to_string(i) + " D10\n";
    return source + "END\n";
}

// The image a write sends for the settings of a first start with this model, padded to whole pages.
std::vector<std::uint8_t> expectedFlash(const std::vector<std::uint8_t>& file, int model) {
    progfile::ProgramBuffer buffer;
    buffer.assign(file.data(), file.size());
    plc::ListPositions positions = plc::defaultPositions();
    positions.model = model;
    plc::applyModelRule(positions);
    auto image = std::make_unique<codegen::CodeImage>();
    EXPECT_GT(codegen::translateProgram(buffer, plc::fillParameterBlock(positions), *image), 0);
    std::vector<std::uint8_t> bytes = codegen::imageBytes(*image);
    const std::size_t page = model == 0 ? 4096 : 1024;
    bytes.resize((bytes.size() + page - 1) / page * page, 0);
    return bytes;
}

class SerialCli : public ::testing::Test {
protected:
    TempDir dir;
    host::SimulatorProcess simulator;
    std::string port;

    std::string dumpPath() const { return (dir.path() / "flash.bin").string(); }

    void startPlc(const std::string& protocol, std::vector<std::string> faults = {}) {
        std::vector<std::string> args = {"--protocol", protocol, "--dump", dumpPath(), "--seed", "11"};
        args.insert(args.end(), faults.begin(), faults.end());
        std::string error;
        port = simulator.start(args, error);
        ASSERT_FALSE(port.empty()) << error;
    }

    std::vector<std::uint8_t> flash() {
        simulator.stop();  // writes the dump
        return wpgtest::readFile(dumpPath());
    }

    wpgtest::ProgramRun plcburn(std::vector<std::string> args) {
        args.insert(args.end(), {"--port", port});
        if (args[0] == "write") args.emplace_back("--yes");
        return wpgtest::runProgram(PLCBURN_EXE, args);
    }
};

struct WriteCase {
    const char* name;
    int model;
    std::vector<std::string> faults;
    bool expectResends;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class SerialWrite : public SerialCli, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(SerialWrite, FlashHoldsExactlyTheImage) {
    const WriteCase& c = GetParam();
    const auto file = wpgtest::compileSource(largeProgramSource()).bytes;
    const std::string path = dir.write("large.wpg", file);
    startPlc(std::string(plc::modelAt(c.model)->simulatorProtocol), c.faults);

    const auto run = plcburn({"write", path, "--model", std::to_string(c.model)});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("PLC程序烧写成功!"), std::string::npos) << run.err;
    const std::string cleanEnd = c.model == 0 ? "烧写完成!共8192!\n" : "烧写中...100%...0\n";
    EXPECT_EQ(run.err.find(cleanEnd) == std::string::npos, c.expectResends) << run.err;
    EXPECT_EQ(flash(), expectedFlash(file, c.model));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialWrite,
    ::testing::Values(WriteCase{"clean4k", 0, {}, false}, WriteCase{"clean1k", 1, {}, false},
                      WriteCase{"badChecksums4k", 0, {"--bad-checksum", "0.2"}, true},
                      WriteCase{"badChecksums1k", 1, {"--bad-checksum", "0.2"}, true},
                      WriteCase{"droppedAndGarbled4k", 0, {"--drop", "0.05", "--garble", "0.05"}, false},
                      WriteCase{"droppedAndGarbled1k", 1, {"--drop", "0.05", "--garble", "0.05"}, false}),
    [](const auto& p) { return std::string(p.param.name); });

// With --yes nobody was asked to switch the PLC off and on: a PLC still running its program is told about
// once and polled until its loader answers, or until --timeout ends the wait.
TEST_F(SerialCli, YesWaitsForThePowerCycleOfAPlcRunningItsProgram) {
    constexpr std::string_view kSwitchNow = "switch the PLC off and on now";
    const std::string source = "LD X0\nOUT Y0\nEND";
    const std::string path = dir.write("p.wpg", wpgtest::compileSource(source).bytes);
    startPlc("1k", {"--run-mode"});
    const auto timedOut = plcburn({"write", path, "--model", "1", "--timeout", "2"});
    EXPECT_EQ(timedOut.exitCode, 4) << timedOut.err;
    const auto told = timedOut.err.find(kSwitchNow);
    ASSERT_NE(told, std::string::npos) << timedOut.err;
    EXPECT_EQ(timedOut.err.find(kSwitchNow, told + 1), std::string::npos) << "said once: " << timedOut.err;
    EXPECT_NE(timedOut.err.find("no answer from the PLC's loader on " + port + " within 2 s"), std::string::npos)
        << timedOut.err;
    EXPECT_EQ(timedOut.err.find("PLC程序烧写成功!"), std::string::npos);

    const std::string errPath = (dir.path() / "err").string();
    wpgtest::ChildProcess burn(PLCBURN_EXE, {"write", path, "--model", "1", "--port", port, "--yes"},
                               {.errPath = errPath});
    ASSERT_TRUE(burn.started());
    ASSERT_TRUE(wpgtest::waitForText(errPath, kSwitchNow)) << wpgtest::readText(errPath);
    simulator.powerCycle();
    EXPECT_EQ(burn.wait(), 0) << wpgtest::readText(errPath);
    EXPECT_EQ(flash(), expectedFlash(wpgtest::compileSource(source).bytes, 1));
}

// --simulate switches the simulated PLC off and on when the power-cycle prompt is answered (--yes), so
// a PLC found running its program, as after a run, takes the write with either loader.
TEST_F(SerialCli, SimulatedPlcRunningItsProgramIsPowerCycledForTheWrite) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    for (const char* model : {"0", "1"}) {
        const auto run = wpgtest::runProgram(
            PLCBURN_EXE, {"write", path, "--simulate", "--yes", "--model", model, "--sim-args", "--run-mode"});
        EXPECT_EQ(run.exitCode, 0) << model << "\n" << run.err;
        EXPECT_NE(run.err.find("PLC程序烧写成功!"), std::string::npos) << model << "\n" << run.err;
    }
}

TEST_F(SerialCli, PageThatFailsToProgramEndsTheDownload) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k", {"--page-fail", "1"});
    const auto run = plcburn({"write", path, "--model", "1"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("PLC程序烧写失败!"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("PLC程序烧写成功!"), std::string::npos);
}

TEST_F(SerialCli, RunCommandOutcomes) {
    struct Case {
        const char* protocol;
        std::vector<std::string> faults;
        int exitCode;
        const char* text;
    };
    const Case cases[] = {
        {"4k", {}, 0, "运行命令发送成功!"},  // the loader falls silent after the command: success
        {"1k", {}, 0, "运行命令发送成功!"},
        {"1k", {"--silent"}, 4, "运行命令发送失败,从机无响应!"},
    };
    for (const auto& c : cases) {
        startPlc(c.protocol, c.faults);
        const auto run = plcburn({"run", "--model", c.protocol == std::string("4k") ? "0" : "1"});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.protocol << run.err;
        EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
        simulator.stop();
    }
}

TEST_F(SerialCli, PortThatCannotBeOpenedIsReported) {
    port = (dir.path() / "no-such-port").string();
    const auto run = plcburn({"run"});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("串口无法打开,请确认串口设备及串口号!"), std::string::npos);
}

// -q leaves only the outcome (and, after a failure, what to do about it); -v adds the set-up, the image's
// fingerprint and the sequence's steps without showing the outcome twice.
TEST_F(SerialCli, QuietAndVerboseSayLessAndMore) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k");
    const auto quiet = plcburn({"write", path, "--model", "1", "-q"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "PLC程序烧写成功!\n");
    EXPECT_TRUE(quiet.out.starts_with("wrote 1024 bytes to " + port + " in ")) << quiet.out;

    const auto translated = wpgtest::runProgram(PLCBURN_EXE, {"translate", path, "--model", "1", "--json"});
    const auto digest = translated.out.find("\"sha256\":\"");
    ASSERT_NE(digest, std::string::npos) << translated.out;
    const std::string sha = translated.out.substr(digest + 10, 64);
    const auto verbose = plcburn({"write", path, "--model", "1", "--verbose"});
    EXPECT_EQ(verbose.exitCode, 0);
    for (const std::string& expected : std::vector<std::string>{"plcburn: port " + port + ", framing 8E1 at 38400 baud, model 1, file " + path,
                                        "plcburn: state Wait1kLoader\n", "plcburn: page at 0 confirmed taking blocks",
                                        "items), sha256 " + sha + "\n"})
        EXPECT_NE(verbose.err.find(expected), std::string::npos) << expected << "\n" << verbose.err;
    const auto success = verbose.err.find("PLC程序烧写成功!");
    EXPECT_EQ(verbose.err.find("PLC程序烧写成功!", success + 1), std::string::npos) << verbose.err;

    simulator.stop();
    startPlc("1k", {"--page-fail", "1"});
    const auto failed = plcburn({"write", path, "--model", "1", "-q"});
    EXPECT_EQ(failed.exitCode, 4);
    EXPECT_TRUE(failed.err.starts_with("PLC程序烧写失败!\nplcburn: failed: ")) << failed.err;
}

// The objects --json prints, one per line, by the port each names; every line must parse as an object.
std::map<std::string, QJsonObject> jsonByPort(const std::string& out) {
    std::map<std::string, QJsonObject> objects;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        EXPECT_TRUE(document.isObject()) << line;
        objects[document.object().value("port").toString().toStdString()] = document.object();
    }
    return objects;
}

// --json puts one object per PLC on stdout and nothing else: what a production line logs, with the
// image's fingerprint that translate gives for the same program.
TEST_F(SerialCli, JsonGivesOneObjectPerPlc) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k");
    host::SimulatorProcess failing;
    std::string error;
    const std::string failingPort = failing.start({"--protocol", "1k", "--page-fail", "1"}, error);
    ASSERT_FALSE(failingPort.empty()) << error;

    const auto translated = wpgtest::runProgram(PLCBURN_EXE, {"translate", path, "--model", "1", "--json"});
    const auto fingerprint = jsonByPort(translated.out)[""].value("sha256").toString();
    EXPECT_EQ(fingerprint.size(), 64);
    const auto write = wpgtest::runProgram(
        PLCBURN_EXE, {"write", path, "--model", "1", "--yes", "--json", "--port", port, "--port", failingPort});
    EXPECT_EQ(write.exitCode, 4) << write.err;
    const auto written = jsonByPort(write.out);
    ASSERT_EQ(written.size(), 2u) << write.out;
    const QJsonObject& good = written.at(port);
    EXPECT_EQ(good.value("outcome").toString(), "downloaded");
    EXPECT_EQ(good.value("exit_status").toInt(-1), 0);
    EXPECT_EQ(good.value("sha256").toString(), fingerprint);
    EXPECT_EQ(good.value("image_bytes").toInt(), 80);
    EXPECT_EQ(good.value("padded_bytes").toInt(), 1024);
    const QJsonObject& bad = written.at(failingPort);
    EXPECT_EQ(bad.value("outcome").toString(), "download-failed");
    EXPECT_EQ(bad.value("exit_status").toInt(), 4);
    EXPECT_EQ(bad.value("sha256").toString(), fingerprint) << "the same image went to every PLC";

    const auto run = plcburn({"run", "--model", "1", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto started = jsonByPort(run.out);
    ASSERT_EQ(started.count(port), 1u) << run.out;
    EXPECT_EQ(started.at(port).value("outcome").toString(), "run-sent");
}

// A PLC that never answers as its loader ends the wait at --timeout with exit 4 and the likely causes;
// what each answer was is in the trace.
TEST_F(SerialCli, TimeoutEndsTheWaitAndTheTraceTellsAnswersApart) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    struct Case {
        const char* name;
        const char* protocol;
        std::vector<std::string> faults;
        const char* model;
        const char* inTrace;
        const char* inErr;
    };
    const Case cases[] = {
        {"silent", "1k", {"--silent"}, "1", "silent: no answer", "requests unanswered"},
        {"wrongModel", "1k", {}, "0", "exception 2 (illegal data address)", "refused with an exception: a wrong model?"},
    };
    for (const auto& c : cases) {
        simulator.stop();
        startPlc(c.protocol, c.faults);
        const std::string tracePath = (dir.path() / "trace.txt").string();
        const auto run = plcburn({"write", path, "--model", c.model, "--timeout", "1", "--trace", tracePath});
        EXPECT_EQ(run.exitCode, 4) << c.name << run.err;
        EXPECT_NE(run.err.find("no answer from the PLC's loader on " + port + " within 1 s"), std::string::npos)
            << c.name << run.err;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << c.name << run.err;
        const std::string trace = wpgtest::readText(tracePath);
        EXPECT_NE(trace.find(c.inTrace), std::string::npos) << c.name;
        EXPECT_NE(trace.find("plcburn == plcburn "), std::string::npos) << "the header";
        EXPECT_NE(trace.find("plcburn == image "), std::string::npos) << "the image's size in the header";
        EXPECT_NE(trace.find(" == state Wait"), std::string::npos) << "the sequence's decisions";
    }
}

// The trace has one line per frame, each request followed by how it ended; answers that came garbled
// are classified as damaged by the link itself, and never used.
TEST_F(SerialCli, TraceHasOneLinePerFrameAndTellsDamagedAnswers) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource(largeProgramSource()).bytes);
    startPlc("1k", {"--garble", "0.2"});
    const auto run = plcburn({"write", path, "--model", "1", "--trace", "-"});
    // A garbled answer to a program command leaves the page's fate unknown: that ends the write.
    if (run.exitCode != 0) {
        EXPECT_NE(run.err.find("it may have restarted"), std::string::npos) << run.err;
    }
    std::istringstream lines(run.err);
    int requests = 0, answers = 0, damaged = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" " + port + " ->") != std::string::npos) ++requests;
        if (line.find(" " + port + " <-") != std::string::npos) ++answers;
        if (line.find("damaged: garbled or a wrong CRC") != std::string::npos) ++damaged;
    }
    EXPECT_GT(requests, 9);
    EXPECT_EQ(answers, requests) << "each request ends in exactly one line";
    EXPECT_GT(damaged, 0) << "the simulator garbled a fifth of its answers";
}

// Several PLCs at once, the last of them failing: every good one gets the image, the exit status says
// that one failed, and the summary names each port with its outcome.
TEST_F(SerialCli, SeveralPlcsAtOnceEachWithItsOutcome) {
    const auto file = wpgtest::compileSource(largeProgramSource()).bytes;
    const std::string path = dir.write("large.wpg", file);
    for (const int count : {2, 4}) {
        std::vector<std::unique_ptr<host::SimulatorProcess>> plcs;
        std::vector<std::string> ports;
        std::vector<std::string> args = {"write", path, "--model", "1", "--yes"};
        for (int i = 0; i < count; ++i) {
            const bool failing = i == count - 1;
            std::vector<std::string> plcArgs = {"--protocol", "1k", "--pace", "--seed", std::to_string(i), "--dump",
                                                (dir.path() / ("flash" + std::to_string(i))).string()};
            if (failing) plcArgs.insert(plcArgs.end(), {"--page-fail", "1"});
            plcs.push_back(std::make_unique<host::SimulatorProcess>());
            std::string error;
            ports.push_back(plcs.back()->start(plcArgs, error));
            ASSERT_FALSE(ports.back().empty()) << error;
            args.insert(args.end(), {"--port", ports.back()});
        }
        const auto table = wpgtest::runProgram(PLCBURN_EXE, args);
        EXPECT_EQ(table.exitCode, 4) << table.err;
        for (int i = 0; i < count; ++i) {
            const std::string expected = i == count - 1 ? "download-failed" : "downloaded";
            const auto row = table.out.find(ports[static_cast<std::size_t>(i)] + " ");
            ASSERT_NE(row, std::string::npos) << table.out;
            const std::string rowText = table.out.substr(row, table.out.find('\n', row) - row);
            EXPECT_NE(rowText.find(" " + expected + " "), std::string::npos) << table.out;
            EXPECT_NE(table.err.find(ports[static_cast<std::size_t>(i)] + ": "), std::string::npos)
                << "each line names its port";
        }
        for (int i = 0; i < count - 1; ++i) {
            plcs[static_cast<std::size_t>(i)]->stop();
            EXPECT_EQ(wpgtest::readFile(dir.path() / ("flash" + std::to_string(i))), expectedFlash(file, 1)) << i;
        }
    }
}

TEST_F(SerialCli, VanishedPortEndsTheDownloadWithAMessage) {
    const std::string path = dir.write("large.wpg", wpgtest::compileSource(largeProgramSource()).bytes);
    startPlc("1k", {"--pace"});
    const std::string errPath = (dir.path() / "err").string();
    wpgtest::ChildProcess burn(PLCBURN_EXE, {"write", path, "--model", "1", "--port", port, "--yes"},
                               {.errPath = errPath});
    ASSERT_TRUE(burn.started());

    ASSERT_TRUE(wpgtest::waitForText(errPath, "烧写中...")) << "the download never began";
    simulator.stop();  // the other end of the line is gone, as when an adapter is pulled out
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(burn.wait(), 4);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "no waiting for ever";
    const std::string err = wpgtest::readText(errPath);
    EXPECT_NE(err.find("串口已断开,请确认串口设备及串口号!"), std::string::npos) << err;
    EXPECT_EQ(err.find("PLC程序烧写成功!"), std::string::npos);
}

// Ctrl-C, SIGTERM and SIGHUP stop a download as the stop button does, with the shell's status for each,
// say where it stopped, and let the port go.
TEST_F(SerialCli, SignalsStopADownloadAndCloseTheLink) {
    const std::string path = dir.write("large.wpg", wpgtest::compileSource(largeProgramSource()).bytes);
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& c : cases) {
        simulator.stop();
        startPlc("1k", {"--pace"});  // real line timing: the download takes seconds
        const std::string errPath = (dir.path() / "err").string();
        wpgtest::ChildProcess burn(PLCBURN_EXE, {"write", path, "--model", "1", "--port", port, "--yes"},
                                   {.errPath = errPath});
        ASSERT_TRUE(burn.started());
        ASSERT_TRUE(wpgtest::waitForText(errPath, "烧写中...")) << "the download never began";
        burn.signal(c.signal);
        EXPECT_EQ(burn.wait(), c.exitCode) << c.signal;
        const std::string errText = wpgtest::readText(errPath);
        EXPECT_EQ(errText.find("PLC程序烧写成功!"), std::string::npos);
        EXPECT_NE(errText.find("the PLC now holds a partial program"), std::string::npos) << errText;

        // The port was let go: the run command can open it at once.
        const auto run = plcburn({"run", "--model", "1"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

// Without a terminal a wait for the loader is no silence: a line every 5 s says how long, of how long
// (--timeout, 60 s unless given; 0 waits for ever).
TEST_F(SerialCli, WaitForTheLoaderIsReportedAndEndsByDefault) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k", {"--silent"});
    host::SimulatorProcess other;
    std::string error;
    const std::string otherPort = other.start({"--protocol", "1k", "--silent"}, error);
    ASSERT_FALSE(otherPort.empty()) << error;
    const struct {
        std::string port;
        std::vector<std::string> timeout;
        std::string line;
    } cases[] = {
        {port, {}, "waiting for the PLC's loader on " + port + ": 5 s of 60, "},
        {otherPort, {"--timeout", "0"}, "waiting for the PLC's loader on " + otherPort + ": 5 s, "},
    };
    std::vector<std::unique_ptr<wpgtest::ChildProcess>> burns;
    const auto errPath = [&](std::size_t i) { return dir.path() / ("err" + std::to_string(i)); };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"write", path, "--model", "1", "--port", c.port, "--yes"};
        args.insert(args.end(), c.timeout.begin(), c.timeout.end());
        burns.push_back(std::make_unique<wpgtest::ChildProcess>(
            PLCBURN_EXE, args, wpgtest::ChildOptions{.errPath = errPath(burns.size()).string()}));
        ASSERT_TRUE(burns.back()->started());
    }
    for (std::size_t i = 0; i < burns.size(); ++i) {
        EXPECT_TRUE(wpgtest::waitForText(errPath(i), cases[i].line, std::chrono::seconds(15)))
            << wpgtest::readText(errPath(i));
        burns[i]->signal(SIGINT);
        EXPECT_EQ(burns[i]->wait(), 130);
    }
}

// The burn log's lines, each parsed; every line must be one JSON object.
std::vector<QJsonObject> logLines(const std::string& path) {
    std::vector<QJsonObject> objects;
    std::istringstream lines(wpgtest::readText(path));
    std::string line;
    while (std::getline(lines, line)) {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        EXPECT_TRUE(document.isObject()) << "a torn or damaged line: " << line;
        objects.push_back(document.object());
    }
    return objects;
}

// A PLC that falls silent in the middle of the download (frozen here, as a pulled cable or a PLC switched
// off leaves it) ends the download after the silence limit with exit 4 and where it stopped.
TEST_F(SerialCli, PlcThatFallsSilentEndsTheDownload) {
    const std::string path = dir.write("large.wpg", wpgtest::compileSource(largeProgramSource()).bytes);
    startPlc("1k", {"--pace"});
    const std::string errPath = (dir.path() / "err").string();
    const std::string logPath = (dir.path() / "burn.log").string();
    wpgtest::ChildProcess burn(PLCBURN_EXE,
                               {"write", path, "--model", "1", "--port", port, "--yes", "--log", logPath},
                               {.errPath = errPath, .environment = {"PLCBURN_SILENCE_SECONDS=2"}});
    ASSERT_TRUE(burn.started());
    ASSERT_TRUE(wpgtest::waitForText(errPath, "烧写中...5%")) << "the download never got going";
    ASSERT_EQ(kill(simulator.pid(), SIGSTOP), 0);
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(burn.wait(), 4);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(10));
    kill(simulator.pid(), SIGCONT);
    const std::string err = wpgtest::readText(errPath);
    EXPECT_NE(err.find("no answer at all from the PLC on " + port + " for 2 s"), std::string::npos) << err;
    EXPECT_NE(err.find("the PLC now holds a partial program"), std::string::npos) << err;
    const auto lines = logLines(logPath);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("outcome").toString(), "timeout");
    EXPECT_EQ(lines[0].value("exit_status").toInt(), 4);
    EXPECT_GT(lines[0].value("stopped_at").toInt(), 0);
    EXPECT_LT(lines[0].value("stopped_at").toInt(), lines[0].value("padded_bytes").toInt());
}

// write --run keeps the write's summary and adds the run's outcome; --json has both in one object.
TEST_F(SerialCli, WriteThenRunReportsBoth) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k");
    const auto text = plcburn({"write", path, "--model", "1", "--run"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("wrote 1024 bytes to " + port + " in ")) << text.out;
    EXPECT_NE(text.out.find("\nstarted the PLC on " + port + " in "), std::string::npos) << text.out;
    EXPECT_LT(text.err.find("PLC程序烧写成功!"), text.err.find("运行命令发送成功!")) << text.err;

    simulator.stop();
    startPlc("1k");
    host::SimulatorProcess failing;
    std::string error;
    const std::string failingPort = failing.start({"--protocol", "1k", "--page-fail", "1"}, error);
    ASSERT_FALSE(failingPort.empty()) << error;
    const auto json = wpgtest::runProgram(PLCBURN_EXE, {"write", path, "--model", "1", "--yes", "--run", "--json",
                                                         "--port", port, "--port", failingPort});
    EXPECT_EQ(json.exitCode, 4) << json.err;
    const auto objects = jsonByPort(json.out);
    ASSERT_EQ(objects.size(), 2u) << json.out;
    EXPECT_EQ(objects.at(port).value("outcome").toString(), "downloaded");
    EXPECT_EQ(objects.at(port).value("run_outcome").toString(), "run-sent");
    EXPECT_EQ(objects.at(port).value("exit_status").toInt(-1), 0);
    EXPECT_EQ(objects.at(port).value("padded_bytes").toInt(), 1024);
    EXPECT_EQ(objects.at(failingPort).value("outcome").toString(), "download-failed");
    EXPECT_EQ(objects.at(failingPort).value("run_outcome").toString(), "not-started");
    EXPECT_EQ(objects.at(failingPort).value("exit_status").toInt(), 4);
}

// Each port's seconds count from its own first request to its own outcome: a quick PLC beside a silent
// one is not charged the other's wait, and the silent one is charged its own.
TEST_F(SerialCli, EachPortHasItsOwnFigures) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k");
    host::SimulatorProcess silent;
    std::string error;
    const std::string silentPort = silent.start({"--protocol", "1k", "--silent"}, error);
    ASSERT_FALSE(silentPort.empty()) << error;
    const auto run = wpgtest::runProgram(PLCBURN_EXE, {"write", path, "--model", "1", "--yes", "--json", "--timeout",
                                                        "3", "--port", port, "--port", silentPort});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    const auto objects = jsonByPort(run.out);
    ASSERT_EQ(objects.size(), 2u) << run.out;
    EXPECT_EQ(objects.at(port).value("outcome").toString(), "downloaded");
    EXPECT_LT(objects.at(port).value("seconds").toDouble(), 2.0) << run.out;
    EXPECT_GT(objects.at(port).value("seconds").toDouble(), 0.0) << run.out;
    EXPECT_EQ(objects.at(silentPort).value("outcome").toString(), "timeout");
    EXPECT_GE(objects.at(silentPort).value("seconds").toDouble(), 2.5) << run.out;
}

// One device named twice, by the same name or through a link, is refused before any port opens.
TEST_F(SerialCli, SamePortTwiceIsAUsageError) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k");
    const std::string link = (dir.path() / "plc").string();
    ASSERT_EQ(symlink(port.c_str(), link.c_str()), 0);
    const struct {
        std::string second;
        std::string said;
    } cases[] = {{port, "the port " + port + " is given twice"}, {link, port + " and " + link + " are the same port"}};
    for (const auto& c : cases) {
        const auto run = wpgtest::runProgram(PLCBURN_EXE,
                                             {"write", path, "--model", "1", "--yes", "--port", port, "--port", c.second});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("请给PLC加电"), std::string::npos) << "nothing opened: " << run.err;
    }
}

// The burn log: one line per PLC and command, appended by several plcburn processes at once (also through
// $PLCBURN_LOG) without tearing a line or touching the lines before.
TEST_F(SerialCli, BurnLogTakesLinesFromSeveralProcessesAtOnce) {
    const std::string path = dir.write("large.wpg", wpgtest::compileSource(largeProgramSource()).bytes);
    const std::string logPath = (dir.path() / "burn.log").string();
    const std::string earlier = "{\"earlier\":\"line\"}";
    std::ofstream(logPath) << earlier << "\n";
    std::vector<std::unique_ptr<host::SimulatorProcess>> plcs;
    std::vector<std::unique_ptr<wpgtest::ChildProcess>> burns;
    std::vector<std::string> ports;
    for (int process = 0; process < 2; ++process) {
        std::vector<std::string> args = {"write", path, "--model", "1", "--yes", "--run"};
        for (int i = 0; i < 2; ++i) {
            plcs.push_back(std::make_unique<host::SimulatorProcess>());
            std::string error;
            ports.push_back(plcs.back()->start({"--protocol", "1k", "--pace"}, error));
            ASSERT_FALSE(ports.back().empty()) << error;
            args.insert(args.end(), {"--port", ports.back()});
        }
        wpgtest::ChildOptions options{.errPath = (dir.path() / ("err" + std::to_string(process))).string()};
        if (process == 0)
            args.insert(args.end(), {"--log", logPath});
        else
            options.environment = {"PLCBURN_LOG=" + logPath};
        burns.push_back(std::make_unique<wpgtest::ChildProcess>(PLCBURN_EXE, args, options));
        ASSERT_TRUE(burns.back()->started());
    }
    for (auto& burn : burns) EXPECT_EQ(burn->wait(), 0);

    const auto lines = logLines(logPath);
    ASSERT_EQ(lines.size(), 1u + ports.size() * 2) << wpgtest::readText(logPath);
    EXPECT_TRUE(wpgtest::readText(logPath).starts_with(earlier + "\n"));
    const auto translated = wpgtest::runProgram(PLCBURN_EXE, {"translate", path, "--model", "1", "--json"});
    const QString sha = jsonByPort(translated.out)[""].value("sha256").toString();
    const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
    std::map<std::string, std::vector<std::string>> commandsByPort;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const QJsonObject& line = lines[i];
        const std::string command = line.value("command").toString().toStdString();
        commandsByPort[line.value("port").toString().toStdString()].push_back(command);
        EXPECT_TRUE(std::regex_match(line.value("time").toString().toStdString(), isoTime))
            << line.value("time").toString().toStdString();
        EXPECT_FALSE(line.value("host").toString().isEmpty());
        EXPECT_FALSE(line.value("user").toString().isEmpty());
        EXPECT_EQ(line.value("model").toInt(-1), 1);
        EXPECT_EQ(line.value("exit_status").toInt(-1), 0);
        EXPECT_TRUE(line.contains("seconds") && line.contains("resends"));
        if (command == "write") {
            EXPECT_EQ(line.value("outcome").toString(), "downloaded");
            EXPECT_EQ(line.value("program").toString().toStdString(), path);
            EXPECT_EQ(line.value("sha256").toString(), sha);
            EXPECT_GT(line.value("image_bytes").toInt(), 0);
            EXPECT_FALSE(line.contains("stopped_at"));
        } else {
            EXPECT_EQ(line.value("outcome").toString(), "run-sent");
        }
    }
    for (const auto& p : ports)
        EXPECT_EQ(commandsByPort[p], (std::vector<std::string>{"write", "run"})) << "in the order they ended: " << p;
}

// A log that cannot take the line is reported and fails the command, but the PLC's outcome still shows.
TEST_F(SerialCli, BurnLogOnAFullDiskIsReported) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    startPlc("1k");
    const auto run = plcburn({"write", path, "--model", "1", "--log", "/dev/full"});
    EXPECT_EQ(run.exitCode, 5) << run.err;
    EXPECT_NE(run.err.find("PLC程序烧写成功!"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot append to the burn log /dev/full: "), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.starts_with("wrote 1024 bytes to " + port)) << run.out;

    const auto refused = plcburn({"write", path, "--model", "1", "--log", path});
    EXPECT_EQ(refused.exitCode, 5) << refused.err;
    EXPECT_NE(refused.err.find("which this command reads"), std::string::npos) << refused.err;
}

// Automatic mode (write --repeat) against plcsim standing in for a production line: SIGUSR2 takes the
// PLC on the line away and, after --off-time, connects the next one with an erased flash. Its stdout
// says when; the flash of each PLC taken away stays in the dump's FILE.N.
class UnitLine {
public:
    // --off-time leaves the line silent long enough for plcburn to see a PLC has gone on a loaded machine.
    UnitLine(const std::string& protocol, const std::filesystem::path& dump)
        : m_plcsim(host::simulatorProgram(),
                   {"--protocol", protocol, "--dump", dump.string(), "--off-time", "4000"},
                   {.errPath = dump.string() + ".err", .pipeStdout = true}),
          m_dump(dump) {
        const std::string serving = m_plcsim.readLine();
        const std::string prefix = "plcsim: serving on ";
        if (serving.starts_with(prefix)) port = serving.substr(prefix.size());
    }

    // Takes the PLC on the line away; true once plcsim has kept its flash.
    bool takeAway(int unit) {
        m_plcsim.signal(SIGUSR2);
        const std::string takenAway = "plcsim: unit " + std::to_string(unit) + " taken away";
        // Past the line that connected this unit, which plcburn did not need to wait for.
        for (std::string said = m_plcsim.readLine(); !said.empty(); said = m_plcsim.readLine())
            if (said == takenAway) return true;
        return false;
    }
    std::vector<std::uint8_t> flashOf(int unit) const {
        return wpgtest::readFile(m_dump.string() + "." + std::to_string(unit));
    }

    std::string port;

private:
    wpgtest::ChildProcess m_plcsim;
    std::filesystem::path m_dump;
};

class RepeatedWrite : public SerialCli, public ::testing::WithParamInterface<int> {};

// --repeat --count 3 burns three PLCs in a row, each with the whole image, numbered 1 to 3 in the burn
// log; a PLC that stays connected after its burn is left alone however long it stays.
TEST_P(RepeatedWrite, BurnsThreePlcsInARowAndNoneTwice) {
    const int model = GetParam();
    const auto file = wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes;
    const std::string path = dir.write("p.wpg", file);
    UnitLine line(std::string(plc::modelAt(model)->simulatorProtocol), dir.path() / "flash.bin");
    ASSERT_FALSE(line.port.empty());
    const auto out = dir.path() / "out";
    const auto err = dir.path() / "err";
    const std::string logPath = (dir.path() / "burn.log").string();
    wpgtest::ChildProcess burn(PLCBURN_EXE,
                               {"write", path, "--model", std::to_string(model), "--port", line.port, "--yes",
                                "--repeat", "--count", "3", "--log", logPath},
                               {.errPath = err.string(), .outPath = out.string()});
    ASSERT_TRUE(burn.started());
    for (int unit = 1; unit <= 3; ++unit) {
        ASSERT_TRUE(wpgtest::waitForText(out, "unit " + std::to_string(unit) + " on " + line.port + ": burnt"))
            << wpgtest::readText(out) << wpgtest::readText(err);
        if (unit == 1) {
            // Three times as long as the silence that tells a PLC has gone: the PLC still answers.
            EXPECT_FALSE(burn.waitFor(std::chrono::seconds(3)));
            EXPECT_EQ(wpgtest::readText(out).find("unit 2"), std::string::npos) << "burnt twice";
            EXPECT_NE(wpgtest::readText(err).find(line.port + ": 1 burnt, 0 failed; unit 1 burnt: take it away"),
                      std::string::npos)
                << wpgtest::readText(err);
        }
        ASSERT_TRUE(line.takeAway(unit));
    }
    EXPECT_EQ(burn.wait(), 0) << wpgtest::readText(err);
    for (int unit = 1; unit <= 3; ++unit) EXPECT_EQ(line.flashOf(unit), expectedFlash(file, model)) << unit;
    EXPECT_NE(wpgtest::readText(out).find(line.port + ": 3 burnt, 0 failed\n"), std::string::npos)
        << wpgtest::readText(out);
    const std::string said = wpgtest::readText(err);
    EXPECT_EQ(said.find("下载步骤"), said.rfind("下载步骤")) << "the power-cycle step at the start, not between PLCs";
    const auto lines = logLines(logPath);
    ASSERT_EQ(lines.size(), 3u) << wpgtest::readText(logPath);
    for (int unit = 1; unit <= 3; ++unit) {
        const QJsonObject& logged = lines[static_cast<std::size_t>(unit - 1)];
        EXPECT_EQ(logged.value("unit").toInt(), unit);
        EXPECT_EQ(logged.value("outcome").toString(), "downloaded");
        EXPECT_EQ(logged.value("port").toString().toStdString(), line.port);
    }
}

INSTANTIATE_TEST_SUITE_P(Loaders, RepeatedWrite, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? std::string("loader4k") : std::string("loader1k"); });

// Ctrl-C between PLCs ends the loop with the tally and exit 0, whether the PLC burnt is still there or
// the next one is awaited: nothing was burning, so nothing was cut short or logged as stopped.
TEST_F(SerialCli, CtrlCBetweenPlcsEndsWithTheTally) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    for (const bool nextAwaited : {false, true}) {
        SCOPED_TRACE(nextAwaited ? "the next PLC awaited" : "the PLC burnt still there");
        const auto folder = dir.path() / (nextAwaited ? "next" : "still");
        std::filesystem::create_directory(folder);
        UnitLine line("1k", folder / "flash.bin");
        const std::string logPath = (folder / "burn.log").string();
        wpgtest::ChildProcess burn(PLCBURN_EXE,
                                   {"write", path, "--model", "1", "--port", line.port, "--yes", "--repeat", "--json",
                                    "--log", logPath},
                                   {.errPath = (folder / "err").string(), .outPath = (folder / "out").string()});
        ASSERT_TRUE(wpgtest::waitForText(folder / "out", "\"unit\":1")) << wpgtest::readText(folder / "err");
        if (nextAwaited) {
            ASSERT_TRUE(line.takeAway(1));
            ASSERT_TRUE(wpgtest::waitForText(folder / "err", line.port + ": 1 burnt, 0 failed; waiting for unit 2"))
                << wpgtest::readText(folder / "err");
        }
        burn.signal(SIGINT);
        EXPECT_EQ(burn.wait(), 0) << wpgtest::readText(folder / "err");
        std::vector<QJsonObject> objects;
        std::istringstream lines(wpgtest::readText(folder / "out"));
        for (std::string text; std::getline(lines, text);)
            objects.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(text)).object());
        ASSERT_EQ(objects.size(), 2u) << wpgtest::readText(folder / "out");
        EXPECT_EQ(objects[0].value("outcome").toString(), "downloaded");
        EXPECT_EQ(objects[1].value("burnt").toInt(), 1);
        EXPECT_EQ(objects[1].value("failed").toInt(-1), 0);
        EXPECT_EQ(objects[1].value("exit_status").toInt(-1), 0);
        EXPECT_EQ(logLines(logPath).size(), 1u) << "no line for the wait that was ended";
    }
}

// Two ports at once, each its own loop: one line's PLCs come and go while the other's first PLC stays,
// and each port counts and numbers its own.
TEST_F(SerialCli, TwoPortsEachKeepTheirOwnCount) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    std::filesystem::create_directory(dir.path() / "a");
    std::filesystem::create_directory(dir.path() / "b");
    UnitLine a("1k", dir.path() / "a" / "flash.bin");
    UnitLine b("1k", dir.path() / "b" / "flash.bin");
    const auto out = dir.path() / "out";
    const auto err = dir.path() / "err";
    const std::string logPath = (dir.path() / "burn.log").string();
    wpgtest::ChildProcess burn(PLCBURN_EXE,
                               {"write", path, "--model", "1", "--port", a.port, "--port", b.port, "--yes", "--repeat",
                                "--count", "2", "--log", logPath},
                               {.errPath = err.string(), .outPath = out.string()});
    ASSERT_TRUE(wpgtest::waitForText(out, "unit 1 on " + a.port + ": burnt")) << wpgtest::readText(err);
    ASSERT_TRUE(wpgtest::waitForText(out, "unit 1 on " + b.port + ": burnt")) << wpgtest::readText(err);
    ASSERT_TRUE(a.takeAway(1));
    ASSERT_TRUE(wpgtest::waitForText(out, "unit 2 on " + a.port + ": burnt")) << wpgtest::readText(err);
    EXPECT_FALSE(burn.waitFor(std::chrono::milliseconds(500))) << "the other port's loop goes on";
    ASSERT_TRUE(b.takeAway(1));
    ASSERT_TRUE(wpgtest::waitForText(out, "unit 2 on " + b.port + ": burnt")) << wpgtest::readText(err);
    EXPECT_EQ(burn.wait(), 0) << wpgtest::readText(err);
    for (const std::string& linePort : {a.port, b.port})
        EXPECT_NE(wpgtest::readText(out).find(linePort + ": 2 burnt, 0 failed\n"), std::string::npos)
            << wpgtest::readText(out);
    std::map<std::string, std::vector<int>> units;
    for (const QJsonObject& logged : logLines(logPath))
        units[logged.value("port").toString().toStdString()].push_back(logged.value("unit").toInt());
    EXPECT_EQ(units[a.port], (std::vector<int>{1, 2}));
    EXPECT_EQ(units[b.port], (std::vector<int>{1, 2}));
}

// A program file saved again during an automatic run: the same program goes on being burnt, another one
// is refused before the next PLC is touched, and the run ends there. A shift's PLCs all get the image
// checked at the start, never two programs each logged as burnt.
TEST_F(SerialCli, ARunBurnsOnlyTheProgramItCheckedAtItsStart) {
    struct Case {
        const char* name;
        const char* savedAgain;
        bool burnt;
    };
    for (const Case& c : {Case{"the same program", "LD X0\nOUT Y0\nEND", true},
                          Case{"another program", "LD X1\nOUT Y1\nEND", false}}) {
        SCOPED_TRACE(c.name);
        const std::string name = c.burnt ? "same" : "other";
        const auto folder = dir.path() / name;
        std::filesystem::create_directory(folder);
        const auto file = wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes;
        const std::string path = dir.write(name + "/p.wpg", file);
        UnitLine line("1k", folder / "flash.bin");
        const std::string logPath = (folder / "burn.log").string();
        wpgtest::ChildProcess burn(PLCBURN_EXE,
                                   {"write", path, "--model", "1", "--port", line.port, "--yes", "--repeat", "--count",
                                    "2", "--log", logPath},
                                   {.errPath = (folder / "err").string(), .outPath = (folder / "out").string()});
        ASSERT_TRUE(wpgtest::waitForText(folder / "out", "unit 1 on " + line.port + ": burnt"))
            << wpgtest::readText(folder / "err");
        dir.write(name + "/p.wpg", wpgtest::compileSource(c.savedAgain).bytes);
        ASSERT_TRUE(line.takeAway(1));
        if (c.burnt) {
            EXPECT_EQ(burn.wait(), 0) << wpgtest::readText(folder / "err");
            EXPECT_EQ(line.flashOf(1), expectedFlash(file, 1));
            EXPECT_NE(wpgtest::readText(folder / "out").find("unit 2 on " + line.port + ": burnt"), std::string::npos)
                << wpgtest::readText(folder / "out");
            continue;
        }
        EXPECT_EQ(burn.wait(), 1) << wpgtest::readText(folder / "err");
        EXPECT_NE(wpgtest::readText(folder / "err").find(path + " has changed since plcburn read it first"),
                  std::string::npos)
            << wpgtest::readText(folder / "err");
        EXPECT_EQ(wpgtest::readText(folder / "out").find("unit 2"), std::string::npos) << wpgtest::readText(folder / "out");
        const auto lines = logLines(logPath);
        ASSERT_EQ(lines.size(), 2u) << wpgtest::readText(logPath);
        EXPECT_EQ(lines[0].value("outcome").toString(), "downloaded");
        EXPECT_EQ(lines[1].value("outcome").toString(), "refused");
        EXPECT_FALSE(lines[1].contains("unit")) << "no PLC was touched";
    }
}

// With --simulate the simulated PLC plays the line itself: each PLC burnt is taken away and the next
// one connected, so the loop runs to its count alone.
TEST_F(SerialCli, SimulatedLineRunsToItsCountAlone) {
    const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    const auto run = wpgtest::runProgram(PLCBURN_EXE, {"write", path, "--simulate", "--yes", "--model", "0",
                                                       "--repeat", "--count", "2", "--sim-args", "--off-time 3000"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("unit 2 on "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(": 2 burnt, 0 failed\n"), std::string::npos) << run.out;
}

}  // namespace
