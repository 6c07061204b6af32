// The plcsim executable: its first line, its link, its signals and its exit.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "download/loader_1k.h"
#include "loader_1k_sim.h"
#include "rtu_test_client.h"

extern char** environ;

namespace plcsim {
namespace {

namespace loader = download::loader1k;
using Registers = std::vector<std::uint16_t>;

struct Exit {
    int status = -1;  // exit code, or -1 when it did not exit normally
    std::string firstLine;
    std::string errors;
};

// Runs plcsim with its stdout and stderr on pipes; `whileRunning` gets the pid and the first line,
// and plcsim is stopped with SIGTERM when it returns.
template <typename Body>
Exit runPlcsim(std::vector<std::string> args, Body whileRunning) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    args.insert(args.begin(), PLCSIM_EXE);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, PLCSIM_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    Exit result;
    if (spawned == 0) {
        FILE* stdoutOfChild = ::fdopen(out[0], "r");
        char line[256] = {};
        if (std::fgets(line, sizeof line, stdoutOfChild) != nullptr) result.firstLine = line;
        whileRunning(pid, result.firstLine);
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::fclose(stdoutOfChild);
    } else {
        ::close(out[0]);
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(err[0], buffer, sizeof buffer)) > 0)
        result.errors.append(buffer, static_cast<std::size_t>(n));
    ::close(err[0]);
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
            const std::string pts = firstLine.substr(prefix.size(), firstLine.size() - prefix.size() - 1);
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
