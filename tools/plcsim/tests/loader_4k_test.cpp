// The 4 KiB loader driven the way the PC's download and run sequences drive it.
#include <gtest/gtest.h>

#include <algorithm>

#include "download/block_checksum.h"
#include "download/loader_4k.h"
#include "rtu_test_client.h"

namespace plcsim {
namespace {

namespace loader = download::loader4k;
using test::RtuTestClient;
using test::SimulatedPlc;
using Registers = std::vector<std::uint16_t>;

// Bytes whose checksum changes when any two of them trade places.
std::vector<std::uint8_t> pageFixture(std::uint8_t salt) {
    // One loader page of bytes from i times 31, plus i shifted right by 8, plus the salt, all
    // truncated to a byte.
    std::vector<std::uint8_t> page(loader::kPageSize);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8) + salt);
    return page;
}

std::uint16_t checksumOf(std::span<const std::uint8_t> bytes) {
    return download::blockChecksum(bytes.data(), bytes.size());
}

// The length goes into two registers, then the start address into two more, all in one write from
// kRegEraseLength; the erase command follows so the arguments are already in place when it
// arrives.
void erase(RtuTestClient& client, std::uint32_t length, std::uint32_t address) {
    Registers arguments = test::split32(length);
    const Registers start = test::split32(address);
    arguments.insert(arguments.end(), start.begin(), start.end());
    client.write(loader::kRegEraseLength, arguments);
    client.write(loader::kRegCommand, loader::kCmdErase);
}

// Transfer mode, then every block of the page with its checksum read back, then the program command.
void sendAndProgramPage(RtuTestClient& client, std::span<const std::uint8_t> page, std::uint32_t address) {
    client.write(loader::kRegCommand, loader::kCmdTransfer);
    // The command register echoing kCmdTransfer shows that transfer mode is on.
    EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{loader::kCmdTransfer});
    // blockLength depends on the offset, so the step varies; the last block of a page is a short
    // one.
    for (std::uint32_t offset = 0; offset < loader::kPageSize; offset += loader::blockLength(offset)) {
        const auto block = page.subspan(offset, loader::blockLength(offset));
        // Each register holds two bytes, so a byte offset maps to the register offset divided by
        // 2.
        const auto reg = static_cast<std::uint16_t>(loader::kRegPageBuffer + offset / 2);
        // writeBlock reads kRegChecksum back after the write, and it must equal the sum of the
        // block just sent.
        EXPECT_EQ(client.writeBlock(reg, block, loader::kRegChecksum), Registers{checksumOf(block)})
            << offset;
    }
    // The target address is written before the program command that uses it.
    client.write(loader::kRegAddress, test::split32(address));
    client.write(loader::kRegCommand, loader::kCmdProgramPage);
}

TEST(Loader4k, PowersUpReadyAndPresent) {
    SimulatedPlc plc;
    // Eight registers from kRegCommand: ready, identity present, then six zeros.
    EXPECT_EQ(plc.client().read(loader::kRegCommand, 8),
              (Registers{loader::kStatusReady, loader::kIdentityPresent, 0, 0, 0, 0, 0, 0}));
}

TEST(Loader4k, ErasedAndProgrammedPagesLandInFlashAndDump) {
    test::ScratchDir dir;
    SimulatorConfig config;
    // With three busy polls configured, each erase and program must report ready on the third
    // poll.
    config.busyPolls = 3;
    config.dumpPath = (dir.path() / "flash.bin").string();
    SimulatedPlc plc(config);
    RtuTestClient& client = plc.client();
    const auto first = pageFixture(0);
    std::vector<std::uint8_t> second(first.size());
    // The second page is the bitwise complement of the first, so it can only land if the erase in
    // between restored 0xFF.
    std::transform(first.begin(), first.end(), second.begin(), [](std::uint8_t b) { return ~b; });

    // Two downloads of one page at the second page address: without a working erase the second
    // would only clear bits of the first.
    for (const auto& page : {first, second}) {
        // Erases the first two pages from kFlashStart, which covers the target page.
        erase(client, 2 * loader::kPageSize, loader::kFlashStart);
        EXPECT_EQ(client.pollUntil(loader::kRegCommand, loader::kStatusReady), 3u) << "busy while erasing";
        sendAndProgramPage(client, page, loader::kFlashStart + loader::kPageSize);
        EXPECT_EQ(client.pollUntil(loader::kRegCommand, loader::kStatusReady), 3u)
            << "busy while programming";
        EXPECT_EQ(client.read(loader::kRegIdentity, 1), Registers{loader::kIdentityPresent});

        // The dump follows each page while the simulator still runs.
        const auto dump = test::readFile(config.dumpPath);
        // The dump reaches the highest programmed page, two pages, and its first page is still
        // erased.
        ASSERT_EQ(dump.size(), 2 * loader::kPageSize);
        EXPECT_TRUE(
            std::all_of(dump.begin(), dump.begin() + loader::kPageSize, [](auto b) { return b == 0xFF; }));
        EXPECT_TRUE(std::equal(page.begin(), page.end(), dump.begin() + loader::kPageSize));
    }
    const FlashImage& flash = plc.stop();
    // Once the simulator stops, the image it returns must match the last dump written.
    EXPECT_TRUE(std::ranges::equal(flash.programmedBytes(), test::readFile(config.dumpPath)));
}

TEST(Loader4k, ChecksumRegisterShowsTheBlockAsWrittenOrAWrongValueUnderFault) {
    // A short block, the last of a page, whose checksum depends on each register's byte order.
    std::vector<std::uint8_t> block(loader::kShortBlock);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 1);
    std::vector<std::uint8_t> swapped = block;
    // Swapping each byte pair imitates the opposite byte order within each register.
    for (std::size_t i = 0; i < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    const std::uint16_t correct = checksumOf(block);
    // Guards the fixture: if both orders had the same sum, the test could not tell them apart.
    ASSERT_NE(checksumOf(swapped), correct);
    const std::uint32_t offset = loader::kPageSize - loader::kShortBlock;
    ASSERT_EQ(loader::blockLength(offset), loader::kShortBlock);

    for (const double badChecksumRate : {0.0, 1.0}) {
        SimulatorConfig config;
        config.faults.badChecksum = badChecksumRate;
        SimulatedPlc plc(config);
        // Under the fault, the expected value is exactly wrongChecksum of the correct sum.
        const std::uint16_t expected = badChecksumRate > 0 ? wrongChecksum(correct) : correct;
        plc.client().write(loader::kRegCommand, loader::kCmdTransfer);
        const auto reg = static_cast<std::uint16_t>(loader::kRegPageBuffer + offset / 2);
        EXPECT_EQ(plc.client().writeBlock(reg, block, loader::kRegChecksum), Registers{expected});
        EXPECT_EQ(plc.client().read(loader::kRegChecksum, 1), Registers{expected})
            << "a later read sees it too";
    }
}

// Switched off and on between blocks, the loader starts afresh: its page buffer and transfer mode
// are gone. Like a real one it still sums the blocks it is sent and programs what its buffer holds,
// so a program command it receives then burns zeros where the blocks before the restart were.
TEST(Loader4k, PowerCycleLosesThePageBufferAndTransferMode) {
    SimulatedPlc plc;
    RtuTestClient& client = plc.client();
    const auto page = pageFixture(9);
    // The offset reaches this value after nine long blocks, so the power cycle falls just before
    // the tenth block.
    const std::uint32_t lost = 9 * loader::kLongBlock;
    erase(client, loader::kPageSize, loader::kFlashStart);
    EXPECT_TRUE(client.pollUntil(loader::kRegCommand, loader::kStatusReady));
    client.write(loader::kRegCommand, loader::kCmdTransfer);
    for (std::uint32_t offset = 0; offset < loader::kPageSize; offset += loader::blockLength(offset)) {
        if (offset == lost) {
            plc.simulator().requestPowerCycle();
            EXPECT_EQ(client.read(loader::kRegCommand, 2),
                      (Registers{loader::kStatusReady, loader::kIdentityPresent}))
                << "idle, as after power-up";
        }
        const auto block = std::span(page).subspan(offset, loader::blockLength(offset));
        const auto reg = static_cast<std::uint16_t>(loader::kRegPageBuffer + offset / 2);
        EXPECT_EQ(client.writeBlock(reg, block, loader::kRegChecksum), Registers{checksumOf(block)});
    }
    // The page goes to kFlashStart, erased above, so each byte equals what the buffer held.
    client.write(loader::kRegAddress, test::split32(loader::kFlashStart));
    client.write(loader::kRegCommand, loader::kCmdProgramPage);
    EXPECT_TRUE(client.pollUntil(loader::kRegCommand, loader::kStatusReady));

    const auto flash = plc.stop().programmedBytes();
    ASSERT_EQ(flash.size(), loader::kPageSize);
    // The bytes sent before the restart read back as zero.
    EXPECT_TRUE(std::all_of(flash.begin(), flash.begin() + lost, [](auto b) { return b == 0; }));
    EXPECT_TRUE(std::equal(flash.begin() + lost, flash.end(), page.begin() + lost));
}

TEST(Loader4k, RunCommandIsAcknowledgedThenTheLoaderFallsSilent) {
    SimulatedPlc plc;
    RtuTestClient& client = plc.client();
    client.write(loader::kRegCommand, loader::kCmdRun);
    // After the run command, a read of the command registers gets no answer at all.
    EXPECT_TRUE(client.unanswered(test::readRequest(loader::kRegCommand, 2)));
    plc.simulator().requestPowerCycle();
    EXPECT_EQ(client.read(loader::kRegCommand, 2),
              (Registers{loader::kStatusReady, loader::kIdentityPresent}));
}

TEST(Loader4k, InRunModeTheLoaderNeverShowsUntilAPowerCycle) {
    SimulatorConfig config;
    config.runMode = true;
    SimulatedPlc plc(config);
    RtuTestClient& client = plc.client();
    // In run mode the command and identity registers read as zero.
    EXPECT_EQ(client.read(loader::kRegCommand, 2), (Registers{0, 0}));
    erase(client, loader::kPageSize, loader::kFlashStart);
    client.write(loader::kRegCommand, loader::kCmdTransfer);
    // With a limit of five polls, pollUntil gives nullopt because ready never shows.
    EXPECT_EQ(client.pollUntil(loader::kRegCommand, loader::kStatusReady, 5), std::nullopt);
    EXPECT_EQ(client.read(loader::kRegCommand, 2), (Registers{0, 0})) << "commands go nowhere";
    plc.simulator().requestPowerCycle();
    EXPECT_EQ(client.read(loader::kRegCommand, 2),
              (Registers{loader::kStatusReady, loader::kIdentityPresent}));
}

}  // namespace
}  // namespace plcsim
