/*
 * Tests parseCommandLine through a thin wrapper that hands it a vector of argument views. One test
 * passes every option with a value and checks that each one lands in the CommandLine or its
 * SimulatorConfig, then checks the defaults an empty argument list gives. The other test runs a
 * table of argument lists that must be refused: each must yield no command line and an error text
 * that names the option or the kind of mistake.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace plcsim {
namespace {

ParsedCommandLine parse(std::vector<std::string_view> args) {
    return parseCommandLine(args);
}

TEST(CommandLine, TakesEveryOptionWithItsValue) {
    // Options come both as a separate value word and in the "--name=value" form (--dump,
    // --split-answers), so both spellings are exercised in one call.
    const auto parsed = parse({"--protocol",   "1k",         "--dump=flash.bin",
                               "--link",       "/tmp/plc",   "--trace",
                               "--seed",       "9",          "--bad-checksum",
                               "0.25",         "--drop",     "1",
                               "--garble",     "0",          "--page-fail",
                               "0.5",          "--run-mode", "--silent",
                               "--pace",       "--baud",     "9600",
                               "--busy-polls", "0",          "--loader-status",
                               "61011",        "--echo",     "--adapter-latency",
                               "16",           "--split-answers=40", "--vanish-at",
                               "30"});
    // The error is streamed into the failure message so a refusal shows its reason.
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    const CommandLine& line = *parsed.commandLine;
    const SimulatorConfig& sim = line.simulator;
    EXPECT_EQ(sim.protocol, Protocol::Loader1k);
    EXPECT_EQ(sim.dumpPath, "flash.bin");
    EXPECT_EQ(line.link, "/tmp/plc");
    // Flags without values (--trace, --run-mode, --silent, --pace) only switch booleans on.
    EXPECT_TRUE(sim.trace && sim.runMode && sim.silent && sim.pace);
    // seedGiven records that --seed appeared at all; the defaults below expect it false when
    // absent.
    EXPECT_TRUE(line.seedGiven);
    EXPECT_EQ(sim.seed, 9u);
    EXPECT_EQ(sim.faults.badChecksum, 0.25);
    // The integer word "1" is accepted as a rate and stored as 1.0.
    EXPECT_EQ(sim.faults.drop, 1.0);
    EXPECT_EQ(sim.faults.pageFail, 0.5);
    EXPECT_EQ(sim.baud, 9600u);
    // Zero busy polls is accepted, while zero is refused for --baud, --adapter-latency,
    // --split-answers and --vanish-at in the next test.
    EXPECT_EQ(sim.busyPolls, 0u);
    EXPECT_EQ(sim.loaderPresentStatus1k, 61011);
    EXPECT_TRUE(sim.adapter.echo);
    EXPECT_EQ(sim.adapter.latency, std::chrono::milliseconds(16));
    EXPECT_EQ(sim.adapter.splitMaxGap, std::chrono::milliseconds(40));
    EXPECT_EQ(sim.vanishAt, 30u);

    // An empty argument list still parses, to the 4k loader at 38400 baud.
    const auto defaults = parse({});
    ASSERT_TRUE(defaults.commandLine);
    EXPECT_EQ(defaults.commandLine->simulator.protocol, Protocol::Loader4k);
    EXPECT_EQ(defaults.commandLine->simulator.baud, 38400u);
    EXPECT_FALSE(defaults.commandLine->seedGiven);
}

TEST(CommandLine, RefusesWhatItCannotMeanAndSaysWhy) {
    struct Row {
        std::vector<std::string_view> args;
        std::string_view errorMentions;
    };
    // Each row pairs arguments with a substring the error must contain: either the option at
    // fault, or the option it depends on (a page-fail rate needs "--protocol 1k"), or a generic
    // phrase for a missing value, a value given to a flag, or an unknown option.
    const Row rows[] = {
        {{"--protocol", "2k"}, "--protocol"},
        {{"--drop", "1.5"}, "--drop"},
        {{"--garble", "-0.1"}, "--garble"},
        {{"--bad-checksum", "x"}, "--bad-checksum"},
        {{"--baud", "0"}, "--baud"},
        {{"--loader-status", "70000"}, "--loader-status"},
        {{"--seed"}, "needs a value"},
        {{"--trace=yes"}, "takes no value"},
        {{"--frobnicate"}, "unknown option"},
        {{"--adapter-latency", "0"}, "--adapter-latency"},
        {{"--adapter-latency", "256"}, "--adapter-latency"},
        {{"--split-answers", "0"}, "--split-answers"},
        {{"--vanish-at", "0"}, "--vanish-at"},
        {{"--page-fail", "0.5"}, "--protocol 1k"},
        {{"--port", "/dev/ttyS0", "--link", "/tmp/plc"}, "--link"},
    };
    for (const Row& row : rows) {
        const auto parsed = parse(row.args);
        // Streaming the first argument identifies which row failed.
        EXPECT_FALSE(parsed.commandLine) << row.args[0];
        EXPECT_NE(parsed.error.find(row.errorMentions), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace plcsim
