// The plcsim executable: its first line, its link, its signals and its exit.
#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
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

// Runs plcsim with its stdout on a pipe and its stderr in a file; `whileRunning` gets the pid and the
// first line, and plcsim is stopped with SIGTERM when it returns.
template <typename Body>
Exit runPlcsim(const std::vector<std::string>& args, Body whileRunning) {
    const wpgtest::TempDir dir;
    const std::string errPath = (dir.path() / "stderr").string();
    Exit result;
    {
        wpgtest::ChildProcess plcsim(PLCSIM_EXE, args, {.errPath = errPath, .pipeStdout = true});
        if (!plcsim.started()) return result;
        result.firstLine = plcsim.readLine();
        whileRunning(plcsim.pid(), result.firstLine);
        plcsim.signal(SIGTERM);
        const int status = plcsim.wait();
        result.status = status < 128 ? status : -1;
    }
    result.errors = wpgtest::readText(errPath);
    return result;
}

TEST(PlcsimCommand, ServesALinkedPseudoTerminalUntilSigterm) {
    test::ScratchDir dir;
    const auto link = dir.path() / "plc";
    const auto dump = dir.path() / "flash.bin";
    const Exit exit = runPlcsim(
        {"--protocol", "1k", "--run-mode", "--link", link.string(), "--dump", dump.string()},
        [&](pid_t pid, const std::string& firstLine) {
            const std::string prefix = "plcsim: serving on ";
            ASSERT_EQ(firstLine.rfind(prefix, 0), 0u) << firstLine;
            const std::string pts = firstLine.substr(prefix.size());
            EXPECT_EQ(std::filesystem::read_symlink(link).string(), pts);

            const UniqueFd line(::open(link.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
            ASSERT_TRUE(line);
            test::RtuTestClient client(line.get());
            EXPECT_EQ(client.read(loader::kRegCommand, 1), Registers{Loader1kSim::kProgramRunningStatus});
            ::kill(pid, SIGUSR1);  // power cycle: the loader comes up
            EXPECT_TRUE(client.pollUntil(loader::kRegCommand, 2001));
        });
    EXPECT_EQ(exit.status, 0) << exit.errors;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link))) << "link removed at exit";
    EXPECT_TRUE(std::filesystem::exists(dump)) << "dump written at exit";
    EXPECT_EQ(std::filesystem::file_size(dump), 0u) << "nothing was programmed";
}

TEST(PlcsimCommand, RefusesABadOptionWithUsage) {
    const Exit exit = runPlcsim({"--protocol", "2k"}, [](pid_t, const std::string&) {});
    EXPECT_EQ(exit.status, 2);
    EXPECT_NE(exit.errors.find("bad value '2k' for --protocol"), std::string::npos) << exit.errors;
    EXPECT_NE(exit.errors.find("usage: plcsim"), std::string::npos) << exit.errors;
}

}  // namespace
}  // namespace plcsim
