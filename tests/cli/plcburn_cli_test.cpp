// Runs the real plcburn binary and checks its output bytes and exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/program_source.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using wpgtest::TempDir;

using CliResult = wpgtest::ProgramRun;

CliResult plcburn(const std::vector<std::string>& args) { return wpgtest::runProgram(PLCBURN_EXE, args); }

TEST(PlcburnList, WritesTheListingBytesAndNothingElse) {
    TempDir dir;
    const auto path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    const CliResult run = plcburn({"list", path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "LD   X0  \r\nOUT  Y0  \r\nEND  ");
    EXPECT_EQ(run.err, "");
}

TEST(PlcburnList, RefusalsGoToStderrWithExitOne) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        const char* err;
    };
    const Case cases[] = {
        {"sfc", dir.write("sfc.wpg", wpgtest::compileSource("mode 80000000\nEND").bytes),
         "请将<SFC>格式的文件转换成梯形图模式再打开!\n文件打开错误,请确认文件!\n"},
        {"broken", dir.write("short.wpg", std::vector<std::uint8_t>(60, 0)), "文件已经被破坏!\n文件打开错误,请确认文件!\n"},
        {"emptyListing", dir.write("filler.wpg", wpgtest::compileSource("fill 8").bytes), "文件打开错误,请确认文件!\n"},
        {"missing", (dir.path() / "missing.wpg").string(), "文件打开错误,请确认文件!\n"},
        {"directory", dir.path().string(), "文件打开错误,请确认文件!\n"},
        {"emptyPath", "", "无路径\n文件打开错误,请确认文件!\n"},
    };
    for (const auto& c : cases) {
        const CliResult run = plcburn({"list", c.path});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

TEST(PlcburnInfo, ShowsNameSizeAndModeWord) {
    TempDir dir;
    const auto bytes = wpgtest::compileSource("LD X0\nEND").bytes;
    const CliResult run = plcburn({"info", dir.write("prog.wpg", bytes)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "file: prog.wpg\nsize: " + std::to_string(bytes.size()) + "\nmode: 0x04000000 (ladder)\n");

    const CliResult sfc = plcburn({"info", dir.write("s.wpg", wpgtest::compileSource("mode 80000000").bytes)});
    EXPECT_EQ(sfc.exitCode, 0);
    EXPECT_NE(sfc.out.find("mode: 0x80000000 (SFC)"), std::string::npos);
}

TEST(Plcburn, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {{}, {"frobnicate"}, {"list"}, {"list", "a", "b"}, {"info"}};
    for (const auto& args : cases) {
        const CliResult run = plcburn(args);
        EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
}

TEST(Plcburn, HelpListsEveryCommand) {
    const CliResult run = plcburn({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("list FILE"), std::string::npos);
    EXPECT_NE(run.out.find("info FILE"), std::string::npos);
    EXPECT_EQ(plcburn({"list", "--help"}).exitCode, 0);
}

// The listing on stdout is the window's text byte for byte: the bundled example against its expected file.
TEST(PlcburnList, ListsTheBundledExample) {
    const std::string examples = std::string(PLCBURN_SOURCE_DIR) + "/examples/";
    const CliResult run = plcburn({"list", examples + "conveyor.wpg"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, wpgtest::readText(examples + "conveyor.listing"));
}

}  // namespace
