// The 1 KiB loader driven the way the PC's download and run sequences drive it.
#include <gtest/gtest.h>

#include <algorithm>

#include "download/block_checksum.h"
#include "download/loader_1k.h"
#include "loader_1k_sim.h"
#include "rtu_test_client.h"

namespace plcsim {
namespace {

namespace loader = download::loader1k;
using test::RtuTestClient;
using test::SimulatedPlc;
using Registers = std::vector<std::uint16_t>;

constexpr std::uint32_t kFirstPageAddress = loader::kFlashBase + loader::kFlashStart;  // 0x08019000

SimulatorConfig config1k() {
    SimulatorConfig config;
    config.protocol = Protocol::Loader1k;
    return config;
}

std::vector<std::uint8_t> pageFixture(std::uint8_t salt) {
    std::vector<std::uint8_t> page(loader::kPageSize);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>(i * 13 + (i >> 8) + salt);
    return page;
}

Registers programCommand(std::uint32_t address, std::uint16_t length = loader::kPageSize) {
    const Registers split = test::split32(address);
    return {loader::kCmdProgramPage, length, loader::kPageSize, split[0], split[1]};
}

// Block mode, then the eight blocks of the page, each confirmed by its checksum. The first block of
// a download reads six registers from the checksum register.
void sendPage(RtuTestClient& client, std::span<const std::uint8_t> page, bool firstOfDownload) {
    client.write(loader::kRegCommand, loader::kCmdBlock);
    for (std::uint32_t offset = 0; offset < loader::kPageSize; offset += loader::kBlockLength) {
        const auto block = page.subspan(offset, loader::kBlockLength);
        const std::uint16_t readCount = firstOfDownload && offset == 0 ? loader::kFirstBlockReads : 1;
        const auto reg = static_cast<std::uint16_t>(loader::kRegPageBuffer + offset / 2);
        const Registers readBack = client.writeBlock(reg, block, loader::kRegChecksum, readCount);
        ASSERT_EQ(readBack.size(), readCount);
        EXPECT_EQ(readBack[0], download::blockChecksum(block.data(), block.size())) << offset;
    }
    EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{loader::kCmdBlock}) << "block mode holds";
}

TEST(Loader1k, PagesLandAtTheirAddresses) {
    SimulatedPlc plc(config1k());
    RtuTestClient& client = plc.client();
    EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{2001}) << "loader present after power-up";
    const auto first = pageFixture(0);
    const auto second = pageFixture(0x80);

    sendPage(client, first, true);
    client.write(loader::kRegCommand, programCommand(kFirstPageAddress));
    EXPECT_EQ(client.pollUntil(loader::kRegCommand, loader::kStatusReady), 2u) << "busy while programming";
    sendPage(client, second, false);
    client.write(loader::kRegCommand, programCommand(kFirstPageAddress + loader::kPageSize));
    EXPECT_TRUE(client.pollUntil(loader::kRegCommand, loader::kStatusReady));

    const FlashImage& flash = plc.stop();
    ASSERT_EQ(flash.programmedBytes().size(), 2 * loader::kPageSize);
    EXPECT_TRUE(std::ranges::equal(flash.programmedBytes().first(loader::kPageSize), first));
    EXPECT_TRUE(std::ranges::equal(flash.programmedBytes().last(loader::kPageSize), second));
}

// Everything a USB adapter does to the line at once, on a paced line: the client takes its echo back,
// answers come late, in bursts and in pieces, and the pages still land.
TEST(Loader1k, PagesLandThroughAnEchoingSlowSplittingAdapter) {
    SimulatorConfig config = config1k();
    config.pace = true;
    config.adapter = {.echo = true, .latency = std::chrono::milliseconds(16), .splitMaxGap = std::chrono::milliseconds(5)};
    SimulatedPlc plc(config);
    RtuTestClient& client = plc.client();
    client.setEchoingLine(true);
    const auto page = pageFixture(0x33);
    sendPage(client, page, true);
    client.write(loader::kRegCommand, programCommand(kFirstPageAddress));
    EXPECT_TRUE(client.pollUntil(loader::kRegCommand, loader::kStatusReady));

    const FlashImage& flash = plc.stop();
    EXPECT_TRUE(std::ranges::equal(flash.programmedBytes(), page));
}

TEST(Loader1k, ProgramCommandsThatCannotSucceedReportPageFailed) {
    struct Row {
        const char* why;
        Registers command;
        double pageFailRate;
    };
    const Row rows[] = {
        {"page-fail fault", programCommand(kFirstPageAddress), 1.0},
        {"length other than a page", programCommand(kFirstPageAddress, 512), 0},
        {"address off a page boundary", programCommand(kFirstPageAddress + 0x10), 0},
        {"address below the flash", programCommand(kFirstPageAddress - loader::kPageSize), 0},
        {"address past the flash", programCommand(kFirstPageAddress + FlashImage::kSize), 0},
    };
    for (const Row& row : rows) {
        SimulatorConfig config = config1k();
        config.faults.pageFail = row.pageFailRate;
        SimulatedPlc plc(config);
        sendPage(plc.client(), pageFixture(1), true);
        plc.client().write(loader::kRegCommand, row.command);
        EXPECT_TRUE(plc.client().pollUntil(loader::kRegCommand, loader::kStatusPageFailed)) << row.why;
        EXPECT_EQ(plc.stop().programCount(), 0u) << row.why;
    }
}

// Switched off and on between blocks, the loader starts afresh: its page buffer and block mode are
// gone. Like a real one it still sums the blocks it is sent and programs what its buffer holds, so
// a program command it receives then burns zeros where the blocks before the restart were.
TEST(Loader1k, PowerCycleLosesThePageBufferAndBlockMode) {
    SimulatedPlc plc(config1k());
    RtuTestClient& client = plc.client();
    const auto page = pageFixture(5);
    const std::uint32_t lost = 3 * loader::kBlockLength;
    client.write(loader::kRegCommand, loader::kCmdBlock);
    for (std::uint32_t offset = 0; offset < loader::kPageSize; offset += loader::kBlockLength) {
        if (offset == lost) {
            plc.simulator().requestPowerCycle();
            EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{2001}) << "as after power-up";
        }
        const auto block = std::span(page).subspan(offset, loader::kBlockLength);
        const auto reg = static_cast<std::uint16_t>(loader::kRegPageBuffer + offset / 2);
        EXPECT_EQ(client.writeBlock(reg, block, loader::kRegChecksum),
                  Registers{download::blockChecksum(block.data(), block.size())});
    }
    client.write(loader::kRegCommand, programCommand(kFirstPageAddress));
    EXPECT_TRUE(client.pollUntil(loader::kRegCommand, loader::kStatusReady));

    const auto flash = plc.stop().programmedBytes();
    ASSERT_EQ(flash.size(), loader::kPageSize);
    EXPECT_TRUE(std::all_of(flash.begin(), flash.begin() + lost, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(flash.begin() + lost, flash.end(), page.begin() + lost));
}

TEST(Loader1k, RunningProgramShowsNoLoaderStatusUntilAPowerCycle) {
    SimulatorConfig config = config1k();
    config.runMode = true;
    SimulatedPlc plc(config);
    RtuTestClient& client = plc.client();
    const Registers running{Loader1kSim::kProgramRunningStatus};
    ASSERT_FALSE(loader::isLoaderPresent(running[0]));
    EXPECT_EQ(client.read(loader::kRegCommand, 1), running);
    client.write(loader::kRegCommand, loader::kCmdBlock);
    EXPECT_EQ(client.read(loader::kRegCommand, 1), running) << "the program ignores loader commands";

    plc.simulator().requestPowerCycle();
    EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{2001});
    // The run command is acknowledged and the program keeps answering.
    client.write(loader::kRegCommand, loader::kCmdRun);
    EXPECT_EQ(client.read(loader::kRegCommand, 1), running);
}

}  // namespace
}  // namespace plcsim
