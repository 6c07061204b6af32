// The plcsim executable: its first line, its link, its signals and its exit.
#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "download/loader_1k.h"
#include "loader_1k_sim.h"
#include "rtu_test_client.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace plcsim {
namespace {

namespace loader = download::loader1k;
using Registers = std::vector<std::uint16_t>;

struct Exit {
    int status = -1;  // exit code, or -1 when it did not exit normally
    std::string firstLine;
    std::string errors;
};

enum class Ending { BySigterm, ByItself };

// Runs plcsim with its stdout on a pipe and its stderr in a file; `whileRunning` gets the process and
// its first line. Then plcsim is stopped with SIGTERM, or waited for when it is to end by itself.
template <typename Body>
Exit runPlcsim(const std::vector<std::string>& args, Body whileRunning, Ending ending = Ending::BySigterm) {
    const wpgtest::TempDir dir;
    const std::string errPath = (dir.path() / "stderr").string();
    Exit result;
    {
        wpgtest::ChildProcess plcsim(PLCSIM_EXE, args, {.errPath = errPath, .pipeStdout = true});
        if (!plcsim.started()) return result;
        result.firstLine = plcsim.readLine();
        whileRunning(plcsim, result.firstLine);
        if (ending == Ending::BySigterm) plcsim.signal(SIGTERM);
        const std::optional<int> status = plcsim.waitFor(std::chrono::seconds(10));
        result.status = status && *status < 128 ? *status : -1;
    }
    result.errors = wpgtest::readText(errPath);
    return result;
}

// The 1 KiB loader's first page, as a download sends it: block mode, the blocks, the program command.
void programFirstPage(test::RtuTestClient& client, std::span<const std::uint8_t> page) {
    client.write(loader::kRegCommand, loader::kCmdBlock);
    for (std::uint32_t offset = 0; offset < loader::kPageSize; offset += loader::kBlockLength)
        client.writeBlock(static_cast<std::uint16_t>(loader::kRegPageBuffer + offset / 2),
                          page.subspan(offset, loader::kBlockLength), loader::kRegChecksum);
    const Registers address = test::split32(loader::kFlashBase + loader::kFlashStart);
    client.write(loader::kRegCommand,
                 Registers{loader::kCmdProgramPage, loader::kPageSize, loader::kPageSize, address[0], address[1]});
}

TEST(PlcsimCommand, ServesALinkedPseudoTerminalUntilSigterm) {
    test::ScratchDir dir;
    const auto link = dir.path() / "plc";
    const auto dump = dir.path() / "flash.bin";
    const Exit exit = runPlcsim(
        {"--protocol", "1k", "--run-mode", "--link", link.string(), "--dump", dump.string()},
        [&](wpgtest::ChildProcess& plcsim, const std::string& firstLine) {
            const std::string prefix = "plcsim: serving on ";
            ASSERT_EQ(firstLine.rfind(prefix, 0), 0u) << firstLine;
            const std::string pts = firstLine.substr(prefix.size());
            EXPECT_EQ(std::filesystem::read_symlink(link).string(), pts);

            const UniqueFd line(::open(link.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
            ASSERT_TRUE(line);
            test::RtuTestClient client(line.get());
            EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{Loader1kSim::kProgramRunningStatus});
            plcsim.signal(SIGUSR1);  // power cycle: the loader comes up
            EXPECT_TRUE(client.pollUntil(loader::kRegCommand, 2001));
        });
    EXPECT_EQ(exit.status, 0) << exit.errors;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "link removed at exit";
    EXPECT_TRUE(std::filesystem::exists(dump)) << "dump written at exit";
    EXPECT_EQ(std::filesystem::file_size(dump), 0u) << "nothing was programmed";
}

TEST(PlcsimCommand, RefusesABadOptionWithUsage) {
    const Exit exit = runPlcsim({"--protocol", "2k"}, [](wpgtest::ChildProcess&, const std::string&) {});
    EXPECT_EQ(exit.status, 2);
    EXPECT_NE(exit.errors.find("bad value '2k' for --protocol"), std::string::npos) << exit.errors;
    EXPECT_NE(exit.errors.find("usage: plcsim"), std::string::npos) << exit.errors;
}

// An unplugged adapter: the client's line hangs up as request N goes out, and plcsim ends as at any stop,
// its dump holding what was programmed before.
TEST(PlcsimCommand, AVanishingLineHangsUpAndEndsWithTheDump) {
    test::ScratchDir dir;
    const auto dump = dir.path() / "flash.bin";
    std::vector<std::uint8_t> page(loader::kPageSize);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::span<const std::uint8_t> pageBytes(page);
    // Block mode, eight blocks, the program command and one status read: request 12 vanishes.
    const Exit exit = runPlcsim(
        {"--protocol", "1k", "--busy-polls", "0", "--vanish-at", "12", "--dump", dump.string()},
        [&](wpgtest::ChildProcess&, const std::string& firstLine) {
            const std::string pts = firstLine.substr(firstLine.rfind(' ') + 1);
            const UniqueFd line(::open(pts.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
            ASSERT_TRUE(line) << firstLine;
            test::RtuTestClient client(line.get());
            programFirstPage(client, pageBytes);
            EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{loader::kStatusReady});
            client.send(test::readRequest(loader::kRegCommand, 1));
            EXPECT_TRUE(client.hungUp());
        },
        Ending::ByItself);
    EXPECT_EQ(exit.status, 0) << exit.errors;
    EXPECT_EQ(test::readFile(dump), page);
}

// A production line: the burnt unit is taken away, nothing answers while the next is connected and
// switched on, and the next one comes up erased. The unit taken away keeps its flash beside the dump.
TEST(PlcsimCommand, SigusrTwoSwapsInTheNextUnitErased) {
    test::ScratchDir dir;
    const auto dump = dir.path() / "flash.bin";
    std::vector<std::uint8_t> page(loader::kPageSize);
    for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 5 + 1);
    const Exit exit = runPlcsim(
        {"--protocol", "1k", "--busy-polls", "0", "--off-time", "1500", "--dump", dump.string()},
        [&](wpgtest::ChildProcess& plcsim, const std::string& firstLine) {
            const std::string pts = firstLine.substr(firstLine.rfind(' ') + 1);
            const UniqueFd line(::open(pts.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
            ASSERT_TRUE(line) << firstLine;
            test::RtuTestClient client(line.get());
            programFirstPage(client, page);
            EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{loader::kStatusReady});

            plcsim.signal(SIGUSR2);
            EXPECT_EQ(plcsim.readLine(), "plcsim: unit 1 taken away");
            EXPECT_TRUE(client.unanswered(test::readRequest(loader::kRegCommand, 1), std::chrono::milliseconds(100)));
            EXPECT_EQ(plcsim.readLine(), "plcsim: unit 2 on the line");
            EXPECT_EQ(test::readFile(dump.string() + ".1"), page) << "the first unit's flash is kept";
            EXPECT_EQ(std::filesystem::file_size(dump), 0u) << "the dump follows the unit on the line";
            EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{2001}) << "the next loader is up";
        });
    EXPECT_EQ(exit.status, 0) << exit.errors;
    EXPECT_EQ(std::filesystem::file_size(dump), 0u) << "nothing was programmed into the second unit";
}

}  // namespace
}  // namespace plcsim
