#include "host/simulator_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace host {

namespace {

constexpr std::string_view kServingPrefix = "plcsim: serving on ";

// Puts `fd` at `target` so that it stays open across exec (a copy made by dup2 is not close-on-exec).
void placeAt(int fd, int target) {
    if (fd == target)
        fcntl(target, F_SETFD, 0);
    else
        dup2(fd, target);
}

// Runs in the forked child, so only async-signal-safe calls until exec. The simulated PLC is a device of
// its own: it must end when its parent ends, however that happens (even SIGKILL, or a signal that comes
// before the parent's handlers are in place), and a Ctrl-C or hang-up at the terminal is the parent's to
// handle, so the simulator is not in the terminal's foreground group, where it would race the parent's
// orderly stop by dropping the line first.
[[noreturn]] void becomeSimulator(pid_t parent, int outputPipe, const char* program, char** argv) {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);  // the parent is already gone
    setpgid(0, 0);
    // In a background group, output to a terminal set to 'stty tostop' would stop it with SIGTTOU; an ignored
    // SIGTTOU lets the write through and stays ignored across exec.
    signal(SIGTTOU, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    placeAt(outputPipe, STDOUT_FILENO);
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);  // it does not read its input
    if (nothing >= 0) placeAt(nothing, STDIN_FILENO);
    execve(program, argv, environ);
    constexpr std::string_view kCannotRun = "plcburn: cannot run ";
    [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, kCannotRun.data(), kCannotRun.size());
    ignored = write(STDERR_FILENO, program, std::strlen(program));
    ignored = write(STDERR_FILENO, "\n", 1);
    _exit(127);
}

}  // namespace

std::string besideThisProgram(const std::string& name) {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return name;
    return (self.parent_path() / name).string();
}

std::string simulatorProgram() {
    const std::string beside = besideThisProgram("plcsim");
    if (access(beside.c_str(), X_OK) == 0) return beside;
    return besideThisProgram(PLCBURN_HELPER_DIR "/plcsim");
}

SimulatorProcess::~SimulatorProcess() { stop(); }

void SimulatorProcess::powerCycle() {
    if (m_process > 0) kill(static_cast<pid_t>(m_process), SIGUSR1);
}

void SimulatorProcess::nextUnit() {
    if (m_process > 0) kill(static_cast<pid_t>(m_process), SIGUSR2);
}

std::string SimulatorProcess::start(const std::vector<std::string>& arguments, std::string& error) {
    int out[2];
    // Close-on-exec, so a second simulator does not inherit the first one's pipe.
    if (pipe2(out, O_CLOEXEC) != 0) {
        error = "cannot create a pipe";
        return {};
    }
    const std::string program = simulatorProgram();
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) becomeSimulator(parent, out[1], program.c_str(), argv.data());
    close(out[1]);
    m_process = child;
    if (child < 0) {
        m_process = -1;
        close(out[0]);
        error = "cannot start " + program;
        return {};
    }

    // The first line names the port; read it byte by byte so nothing after it is swallowed. A signal
    // whose handler is already in place must not cut the line short.
    std::string line;
    for (char c = 0;;) {
        const ssize_t got = read(out[0], &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1 || c == '\n') break;
        line += c;
    }
    m_output = out[0];
    if (!line.starts_with(kServingPrefix)) {
        stop();
        error = line.empty() ? std::string("plcsim did not start") : "plcsim did not start: " + line;
        return {};
    }
    return line.substr(kServingPrefix.size());
}

void SimulatorProcess::stop() {
    if (m_output >= 0) close(static_cast<int>(m_output));
    m_output = -1;
    if (m_process <= 0) return;
    const auto pid = static_cast<pid_t>(m_process);
    kill(pid, SIGTERM);
    // A signal for the parent may interrupt the wait; the dump is complete only once the simulator is reaped.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_process = -1;
}

}  // namespace host
