/*
 * Launches the simulated PLC as a child process and learns its port from the first line the child
 * writes. start() finds the program, spawns it with its stdout on a pipe, and keeps both the read
 * end and the child's pid. powerCycle() and stop() act on the pid only while one is held. stop()
 * resets the pid and the pipe, so calling it again, or from the destructor, does nothing more.
 */
#include "cli/simulator_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

// The parent's environment, handed unchanged to the child by posix_spawn.
extern char** environ;

namespace cli {

namespace {

constexpr std::string_view kServingPrefix = "plcsim: serving on ";

}  // namespace

std::string besideThisProgram(const std::string& name) {
    std::error_code error;
    // Reads the executable's link under Linux's /proc; if that fails the bare name comes back, and
    // posix_spawn then resolves it against the working directory.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return name;
    return (self.parent_path() / name).string();
}

std::string simulatorProgram() {
    const std::string beside = besideThisProgram("plcsim");
    if (access(beside.c_str(), X_OK) == 0) return beside;
    // A relative helper folder is joined to the executable's folder, while an absolute one
    // replaces it, as std::filesystem's / operator does.
    return besideThisProgram(PLCBURN_HELPER_DIR "/plcsim");
}

SimulatorProcess::~SimulatorProcess() { stop(); }

void SimulatorProcess::powerCycle() {
    if (m_pid > 0) kill(m_pid, SIGUSR1);
}

std::string SimulatorProcess::start(const std::vector<std::string>& arguments, std::string& error) {
    int out[2];
    if (pipe(out) != 0) {
        error = "cannot create a pipe";
        return {};
    }
    const std::string program = simulatorProgram();
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end: otherwise the read below would never see end of
    // file if the child exited without writing a line.
    close(out[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(out[0]);
        error = "cannot start " + program;
        return {};
    }

    // The first line names the port; read it byte by byte so nothing after it is swallowed.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    m_output = out[0];
    // A child that exits first or writes something else leaves a line without the prefix; the
    // child is then stopped and that text becomes the reason.
    if (!line.starts_with(kServingPrefix)) {
        stop();
        error = "plcsim did not start: " + line;
        return {};
    }
    // "plcsim: serving on X" returns "X".
    return line.substr(kServingPrefix.size());
}

void SimulatorProcess::stop() {
    if (m_output >= 0) close(m_output);
    m_output = -1;
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

}  // namespace cli
