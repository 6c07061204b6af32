/*
 * Starts a program as a forked child whose stdin is /dev/null, whose stderr goes to a file and
 * whose stdout goes to a file, /dev/null or a pipe. It can also give the child its own process
 * group, another user and group, another folder and an edited environment. The constructor builds
 * argv, envp and the descriptors before fork, so the child only calls dup2, setpgid, setgroups,
 * setgid, setuid, chdir, execve and _exit. m_pid is -1 when setup or fork fails and is set back to
 * -1 once the child is reaped, so later waits, signals and the destructor leave it alone.
 * waitForText polls a file for a piece of text.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "support/temp_dir.h"

// The parent's environment, copied into the child's with the names from the options replaced or
// left out.
extern char** environ;

namespace wpgtest {

namespace {

// The text before the first '='; an entry without '=' is a name as a whole.
std::string nameOf(std::string_view entry) { return std::string(entry.substr(0, entry.find('='))); }

// Keeps each parent entry, in the parent's order, whose name is neither in `unset` nor given in
// `environment`, then appends the given entries. E.g. parent PATH=/bin and HOME=/root with
// environment {"HOME=/tmp"} and unset {"PATH"} gives just HOME=/tmp.
std::vector<std::string> childEnvironment(const ChildOptions& options) {
    std::vector<std::string> names = options.unset;
    for (const auto& entry : options.environment) names.push_back(nameOf(entry));
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::find(names.begin(), names.end(), nameOf(*entry)) == names.end()) result.emplace_back(*entry);
    result.insert(result.end(), options.environment.begin(), options.environment.end());
    return result;
}

// The pointers point into the strings of `texts`, so it must outlive them unchanged; the final
// null ends the array as execve requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options) {
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText = childEnvironment(options);
    const std::vector<char*> argv = pointersTo(argvText);
    const std::vector<char*> envp = pointersTo(envText);
    // Opened close-on-exec so that these originals do not stay open in the program; the dup2
    // copies on 0, 1 and 2 do not carry that flag.
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int err = open(options.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int pipeEnds[2] = {-1, -1};
    // A failed pipe2 leaves `out` at -1, which the check below turns into not starting.
    if (options.pipeStdout && pipe2(pipeEnds, O_CLOEXEC) != 0) pipeEnds[1] = -1;
    const int out = options.pipeStdout      ? pipeEnds[1]
                    : options.outPath.empty() ? dup(nothing)
                                              : open(options.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The descriptors that did open are closed, including the pipe's read end, and m_pid stays -1,
    // so started() is false.
    if (nothing < 0 || err < 0 || out < 0) {
        if (pipeEnds[0] >= 0) close(pipeEnds[0]);
        if (nothing >= 0) close(nothing);
        if (err >= 0) close(err);
        if (out >= 0) close(out);
        return;
    }
    // A failed fork also leaves -1 in m_pid; the parent code below still closes the descriptors.
    m_pid = fork();
    if (m_pid == 0) {
        // Makes the child the leader of a group whose id is its pid, which signal(number, true)
        // reaches as -m_pid.
        if (options.ownProcessGroup) setpgid(0, 0);
        dup2(nothing, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // Groups before the user: after setuid drops root, setgroups and setgid would be refused.
        // Exit code 126 marks a failed set-up step and 127 a failed execve.
        if (options.gid && (setgroups(0, nullptr) != 0 || setgid(*options.gid) != 0)) _exit(126);
        if (options.uid && setuid(*options.uid) != 0) _exit(126);
        if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // With pipeStdout, closing the parent's write end lets readLine see end of file once the child
    // closes its stdout.
    close(nothing);
    close(err);
    close(out);
    m_stdout = pipeEnds[0];
}

// SIGKILL and then wait(), so a child still tracked is ended and reaped before the object goes.
ChildProcess::~ChildProcess() {
    if (m_stdout >= 0) close(m_stdout);
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    wait();
}

void ChildProcess::signal(int number, bool wholeGroup) const {
    // A negative pid addresses the process group with that id.
    if (m_pid > 0) kill(wholeGroup ? -m_pid : m_pid, number);
}

int ChildProcess::wait() {
    if (m_pid <= 0) return -1;
    int status = 0;
    pid_t ended = -1;
    // Retried on EINTR; any other error returns -1.
    while ((ended = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // Cleared even when waitpid failed, so neither a later call nor the destructor acts on this
    // pid again.
    m_pid = -1;
    if (ended < 0) return -1;
    // E.g. exit(3) gives 3 and a kill by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Polls with WNOHANG every 10 ms. waitpid returns 0 while the child runs, and EINTR just polls
// again. It returns -1 once no child is tracked.
std::optional<int> ChildProcess::waitFor(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_pid > 0) {
        int status = 0;
        const pid_t ended = waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid || (ended < 0 && errno != EINTR)) {
            m_pid = -1;
            if (ended < 0) return -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
        }
        // The deadline is checked after a poll, so a zero limit still looks once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::string ChildProcess::readLine() {
    std::string line;
    char c = 0;
    while (m_stdout >= 0 && read(m_stdout, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

// Polls every 5 ms and searches the whole file each time, so the text may appear anywhere in it.
bool waitForText(const std::filesystem::path& file, std::string_view text, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Looked at once more after the deadline: on a busy machine the last sleep may end well past it.
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (readText(file).find(text) != std::string::npos) return true;
        if (late) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace wpgtest
