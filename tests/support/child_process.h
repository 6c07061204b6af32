// A program of ours run in the background, for tests that act on it while it runs (a signal, a second
// program on the same port): its stderr goes into a file the test watches, and it can run as another
// user. A child the test did not wait for is killed and reaped when the test ends, so a failing test
// leaves nothing running.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wpgtest {

struct ChildOptions {
    std::string errPath;  // its stderr, created; stdin is /dev/null
    std::string outPath = {};  // its stdout, created; empty: /dev/null
    bool pipeStdout = false;  // its stdout on a pipe that readLine() reads (outPath is then unused)
    bool ownProcessGroup = false;  // so that a signal can reach its whole group, as a terminal sends one
    // Run as this user and group with no supplementary groups (the test must be root).
    std::optional<uid_t> uid = {};
    std::optional<gid_t> gid = {};
    std::string workingFolder = {};  // empty: ours
    std::vector<std::string> environment = {};  // NAME=value: replaces or adds to ours
    std::vector<std::string> unset = {};  // names left out of its environment
};

class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // To the process alone, or to its whole process group (with ownProcessGroup).
    void signal(int number, bool wholeGroup = false) const;
    // Waits for its end: its exit status, or 128 + the signal that ended it, as a shell reports it.
    int wait();
    // As wait(), for at most `limit`: nothing when it still runs then.
    std::optional<int> waitFor(std::chrono::milliseconds limit);
    // The next line of its stdout (with pipeStdout), without the line break; empty at its end.
    std::string readLine();

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
};

// Waits until the file holds `text`: the handshake that tells a test a program has reached the moment
// it wants to act on. False after `limit`.
bool waitForText(const std::filesystem::path& file, std::string_view text,
                 std::chrono::seconds limit = std::chrono::seconds(30));

}  // namespace wpgtest
