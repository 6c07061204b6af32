// plcburn against ports it cannot have: one this user may not open, one another program holds. What
// plcburn ports says of an adapter's latency timer. And a write with the simulated PLC stopped by a
// signal: the simulator must not outlive plcburn.
//
// Permission needs a user without root's override: run as root (as CI does), the test runs plcburn as
// `nobody` from a copy it can reach, with a home of its own; run as anyone else, it takes the rights
// away from a device it owns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/port_listing.h"
#include "host/posix/port_tree.h"
#include "host/serial_device.h"
#include "host/serial_port.h"
#include "host/simulator_process.h"
#include "session/port_failure.h"
#include "support/child_process.h"
#include "support/program_source.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using wpgtest::ChildOptions;
using wpgtest::ChildProcess;
using wpgtest::TempDir;

constexpr std::string_view kCannotOpen = "串口无法打开,请确认串口设备及串口号!";
constexpr int kExitLink = 4;

// A paced download of this lasts many seconds, so a signal sent once the burning has begun always finds
// it still running, however slow the machine.
std::string longProgramSource() {
    std::string source;
    for (int i = 0; i < 1000; ++i) source += "LD X" + std::to_string(i % 8) + "\nMOV K" + std::to_string(i) + " D10\n";
    return source + "END\n";
}

std::string ownProgramName() {
    std::string name = wpgtest::readText("/proc/self/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// ---------------------------------------------------------------------------------------------------
// Why a port would not open, as plcburn says it, in this process: devices set up to show each answer.

// A pseudo-terminal whose far end nobody serves: a terminal device, as an adapter's port is.
class PseudoTerminal {
public:
    PseudoTerminal() : m_master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) m_path = ptsname(m_master);
    }
    ~PseudoTerminal() {
        if (m_master >= 0) close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const std::string& path() const { return m_path; }

private:
    int m_master;
    std::string m_path;
};

// The name Qt's serial port gives the lock file of a device, in the first folder it looks in.
std::string lockFilePath(const std::string& device) {
    std::string name = device.substr(std::string_view("/dev/").size());
    std::replace(name.begin(), name.end(), '/', '_');
    return "/var/lock/LCK.." + name;
}

// A lock file of another program, removed at the end.
class LockFile {
public:
    LockFile(std::string path, const std::string& content, bool held) : m_path(std::move(path)) {
        std::ofstream(m_path) << content;
        m_fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (held && m_fd >= 0) flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ~LockFile() {
        if (m_fd >= 0) close(m_fd);
        unlink(m_path.c_str());
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

private:
    std::string m_path;
    int m_fd = -1;
};

// The id of a process that has ended: a lock file naming it is stale.
pid_t endedProcess() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Why plcburn may not have `device`, as a write asks: another program's exclusive use that root would
// pass, then the open; in the command line's words. Empty when the port is free.
std::optional<std::string> refusal(const std::string& device) {
    std::optional<host::PortOpenError> error = host::exclusiveUseOverridden(device);
    host::PortOpenError refused;
    if (!error && !host::makeSerialPort()->open(device, host::SerialLine{}, refused)) error = refused;
    if (!error) return std::nullopt;
    return session::portFailureReason(device, *error, session::ReasonAudience::CommandLine);
}

TEST(PortRefusal, NamesWhatIsWrongWithTheDevice) {
    TempDir dir;
    const std::string file = dir.write("not-a-port", {1, 2, 3});
    const std::string missing = (dir.path() / "ttyUSB9").string();
    EXPECT_EQ(refusal(missing).value_or("opens").find(missing + " does not exist: is the adapter plugged in?"), 0u);
    EXPECT_EQ(refusal(file), file + " is not a serial device.");
}

// Exclusive use (TIOCEXCL) refuses every other opener but root; root is told the truth all the same.
TEST(PortRefusal, ExclusiveUseIsInUseByItsHolder) {
    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.path().empty());
    const int held = open(terminal.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);
    EXPECT_EQ(refusal(terminal.path()), terminal.path() + " is in use by another program (" + ownProgramName() +
                                            ", pid " + std::to_string(getpid()) + "): close it and try again.");
    close(held);
}

// A lock file refuses our serial port even to root, while the device itself would open: the lock's live
// holder is the program in the way; a stale lock is not, as Qt takes it over.
TEST(PortRefusal, LiveLockFileIsInUseStaleOneIsNot) {
    if (access("/var/lock", R_OK | W_OK) != 0)
        GTEST_SKIP() << "/var/lock is not writable for this user, so no lock file can be put where Qt looks first";
    const std::string self = std::to_string(getpid());
    const std::string inUse = " is in use by another program (" + ownProgramName() + ", pid " + self + ")";
    const struct {
        const char* name;
        std::string content;
        bool held;
        bool refused;
    } cases[] = {
        {"Qt's lock, held", self + "\nplcburn\n" + "host\n", true, true},
        {"UUCP lock of a running program", "     " + self + "\n", false, true},
        {"lock of an ended program", std::to_string(endedProcess()) + "\nplcburn\nhost\n", false, false},
    };
    for (const auto& c : cases) {
        PseudoTerminal terminal;
        ASSERT_FALSE(terminal.path().empty());
        const LockFile lock(lockFilePath(terminal.path()), c.content, c.held);
        const std::optional<std::string> said = refusal(terminal.path());
        if (c.refused)
            EXPECT_EQ(said.value_or("opens").find(terminal.path() + inUse), 0u) << c.name;
        else
            EXPECT_EQ(said, std::nullopt) << c.name;
        // plcburn ports says the same of a held port, without opening it, and nothing of a free one.
        const std::optional<host::PortOpenError> listed = host::openRefusal(terminal.path());
        EXPECT_EQ(listed ? std::optional(session::portFailureReason(terminal.path(), *listed,
                                                                    session::ReasonAudience::CommandLine))
                         : std::nullopt,
                  said)
            << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------
// What plcburn ports says of an FTDI adapter's latency timer, on a sysfs of the test's own whose ports
// lead to pseudo-terminals (free ones: "you may open it: yes").

// An FTDI adapter's port as sysfs shows it, without udev's record: the terminal, the driver's port with
// its latency_timer (none for `timer` nullptr) and the USB device above it.
void addFtdiPort(const host::posix::PortTree& tree, const std::string& name, const char* timer,
                 const std::string& terminal) {
    const fs::path usb = tree.sys / "devices/pci0000:00/0000:00:14.0/usb1/1-2";
    const fs::path port = usb / "1-2:1.0" / name;
    fs::create_directories(port / "tty" / name);
    fs::create_directories(tree.sys / "class/tty");
    fs::create_directory_symlink(port / "tty" / name, tree.sys / "class/tty" / name);
    fs::create_directory_symlink(port, port / "tty" / name / "device");
    wpgtest::writeText(port / "tty" / name / "dev", "188:0\n");
    wpgtest::writeText(port / "tty" / name / "uevent", "DEVNAME=" + name + "\n");
    if (timer != nullptr) wpgtest::writeText(port / "latency_timer", timer);
    for (const auto& [attribute, text] : {std::pair{"idVendor", "0403"}, std::pair{"idProduct", "6001"},
                                          std::pair{"manufacturer", "FTDI"}, std::pair{"product", "FT232R USB UART"},
                                          std::pair{"serial", "A50285BI"}})
        wpgtest::writeText(usb / attribute, std::string(text) + "\n");
    fs::create_directories(tree.dev);
    fs::create_symlink(terminal, tree.dev / name);
}

TEST(PortsListing, ShowsTheLatencyTimerAndHowToLowerItWhenItSlowsABurn) {
    const std::string kRemedy16 =
        "        Each answer from the PLC waits up to 16 ms in the adapter before the PC\n"
        "        gets it, so a 48 KiB burn takes up to about 50% longer. plcburn asks the\n"
        "        driver for 1 ms while it holds the port (16 ms is the figure while no\n"
        "        program holds it). Where answers still come late, root can set 1 ms\n"
        "        until the adapter is unplugged, or with a udev rule for every FTDI\n"
        "        adapter plugged in from then on:\n"
        "          echo 1 | sudo tee /sys/class/tty/ttyUSB0/device/latency_timer\n"
        "          echo 'ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", "
        "ATTR{latency_timer}=\"1\"' | sudo tee /etc/udev/rules.d/99-ftdi-latency.rules\n";
    const struct {
        const char* what;
        const char* timer;     // the latency_timer file; nullptr for none
        std::string expected;  // what follows the serial number
    } cases[] = {
        {"the default 16 ms", "16\n", "    latency:     16 ms\n" + kRemedy16},
        {"just above 2 ms", "3\n", "    latency:     3 ms\n        Each answer from the PLC waits up to 3 ms"},
        {"lowered to 2 ms", "2\n", "    latency:     2 ms\n    you may open it: yes\n"},
        {"lowered to 1 ms", "1\n", "    latency:     1 ms\n    you may open it: yes\n"},
        {"no timer to tell", nullptr, "    you may open it: yes\n"},
        {"a timer that cannot be read", "", "    you may open it: yes\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        PseudoTerminal terminal;
        ASSERT_FALSE(terminal.path().empty());
        const host::posix::PortTree tree{dir.path() / "sys", dir.path() / "udev", dir.path() / "dev"};
        addFtdiPort(tree, "ttyUSB0", c.timer, terminal.path());
        const std::vector<host::PortInfo> ports = host::posix::listSerialPorts(tree);
        ASSERT_EQ(ports.size(), 1U) << c.what;
        const std::string said = cli::portLines(cli::describePort(ports[0].device, ports[0]));
        const std::string head = ports[0].device +
                                 "\n"
                                 "    adapter:     FTDI FT232R USB UART\n"
                                 "    usb:         0403:6001\n"
                                 "    serial no.:  A50285BI\n";
        EXPECT_EQ(said.substr(0, head.size() + c.expected.size()), head + c.expected) << c.what << ":\n" << said;
        EXPECT_TRUE(said.ends_with("    you may open it: yes\n")) << c.what << ":\n" << said;
    }
}

// ---------------------------------------------------------------------------------------------------
// plcburn as the user sees it.

struct Account {
    uid_t uid;
    gid_t gid;
};

std::optional<Account> nobody() {
    const passwd* user = getpwnam("nobody");
    if (user == nullptr) return std::nullopt;
    const group* none = getgrnam("nogroup");
    return Account{user->pw_uid, none != nullptr ? none->gr_gid : user->pw_gid};
}

bool runningAsRoot() { return geteuid() == 0; }

// The first folder on the way to `path` that others may not pass through; empty when there is none.
std::string closedFolderOnTheWay(const fs::path& path) {
    for (fs::path folder = path; folder != folder.parent_path(); folder = folder.parent_path()) {
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return folder.string();
    }
    return {};
}

struct PlcburnRun {
    int status;
    std::string err;
};

class PortCli : public ::testing::Test {
protected:
    TempDir dir;
    host::SimulatorProcess simulator;
    std::string port;

    void startPlc(std::vector<std::string> args) {
        std::string error;
        port = simulator.start(args, error);
        ASSERT_FALSE(port.empty()) << error;
    }

    // Makes plcburn runnable by `nobody`: a copy it can reach (the build tree may lie in a folder only
    // root may enter) and a home of its own, where its settings go; then checks that it runs. False, with
    // the reason, where the test cannot do that.
    bool prepareNobody(std::string& whyNot) {
        const std::optional<Account> account = nobody();
        if (!account) {
            whyNot = "this system has no user nobody";
            return false;
        }
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        if (const std::string closed = closedFolderOnTheWay(dir.path()); !closed.empty()) {
            whyNot = "nobody cannot reach the test's folder: " + closed + " is closed to others";
            return false;
        }
        m_nobody = account;
        fs::create_directory(dir.path() / "bin");
        m_nobodyProgram = (dir.path() / "bin" / "plcburn").string();
        fs::copy_file(PLCBURN_EXE, m_nobodyProgram);
        m_nobodyHome = (dir.path() / "home").string();
        fs::create_directory(m_nobodyHome);
        if (chown(m_nobodyHome.c_str(), account->uid, account->gid) != 0) {
            whyNot = "cannot give nobody a home: " + std::string(std::strerror(errno));
            return false;
        }
        const auto probe = plcburn(true, {"--version"});
        if (probe.status != 0) {
            whyNot = "plcburn does not run as nobody here (status " + std::to_string(probe.status) +
                     ", 126: the user could not be changed): " + probe.err;
            return false;
        }
        return true;
    }

    // Options to run a program as nobody (after prepareNobody) or as ourselves.
    ChildOptions optionsFor(bool asNobody, const std::string& errPath) const {
        ChildOptions options{.errPath = errPath};
        if (!asNobody) return options;
        options.uid = m_nobody->uid;
        options.gid = m_nobody->gid;
        options.workingFolder = m_nobodyHome;
        options.environment = {"HOME=" + m_nobodyHome};
        options.unset = {"XDG_CONFIG_HOME"};
        return options;
    }

    PlcburnRun plcburn(bool asNobody, const std::vector<std::string>& args) {
        const std::string errPath = (dir.path() / "err").string();
        ChildProcess run(asNobody ? m_nobodyProgram : PLCBURN_EXE, args, optionsFor(asNobody, errPath));
        EXPECT_TRUE(run.started());
        const int status = run.wait();
        return {status, wpgtest::readText(errPath)};
    }

    // A program file the runner may read.
    std::string programFile(bool asNobody) {
        const std::string path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
        if (!asNobody) return path;
        const std::string inHome = (fs::path(m_nobodyHome) / "p.wpg").string();
        fs::copy_file(path, inHome);
        fs::permissions(inHome, fs::perms::others_read, fs::perm_options::add);
        return inHome;
    }

    std::optional<Account> m_nobody;
    std::string m_nobodyProgram;
    std::string m_nobodyHome;
};

// ---------------------------------------------------------------------------------------------------
// A port this user may not open.

struct PermissionCase {
    const char* name;
    bool rootOwned;  // the device stays root's and plcburn runs as nobody: only root can set that up
    const char* group;  // the device's group when root owns it
    mode_t mode;
    std::vector<std::string> said;  // "DEV" stands for the device
    std::vector<std::string> notSaid;
};

void PrintTo(const PermissionCase& c, std::ostream* os) { *os << c.name; }

std::string withDevice(std::string text, const std::string& device) {
    if (const auto at = text.find("DEV"); at != std::string::npos) text.replace(at, 3, device);
    return text;
}

class PortPermission : public PortCli, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(PortPermission, IsReportedWithTheRemedy) {
    const PermissionCase& c = GetParam();
    if (c.rootOwned && !runningAsRoot())
        GTEST_SKIP() << "a device that root owns and plcburn run as another user need a test run as root";
    std::string whyNot;
    const bool asNobody = runningAsRoot();
    if (asNobody && !prepareNobody(whyNot)) GTEST_SKIP() << whyNot;
    startPlc({"--protocol", "1k"});

    if (c.rootOwned) {
        const group* owner = getgrnam(c.group);
        if (owner == nullptr) GTEST_SKIP() << "this system has no group " << c.group;
        ASSERT_EQ(chown(port.c_str(), 0, owner->gr_gid), 0);
    } else if (asNobody) {
        ASSERT_EQ(chown(port.c_str(), m_nobody->uid, m_nobody->gid), 0);
    }
    ASSERT_EQ(chmod(port.c_str(), c.mode), 0);

    const auto run = plcburn(asNobody, {"write", programFile(asNobody), "--port", port, "--yes", "--model", "1"});
    EXPECT_EQ(run.status, kExitLink) << run.err;
    EXPECT_NE(run.err.find(kCannotOpen), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("permission denied on " + port + ": "), std::string::npos) << run.err;
    for (const auto& text : c.said) EXPECT_NE(run.err.find(withDevice(text, port)), std::string::npos) << run.err;
    for (const auto& text : c.notSaid) EXPECT_EQ(run.err.find(text), std::string::npos) << run.err;

    // plcburn ports gives the same reason and remedy for the port, in its lines of 80 columns.
    const std::string outPath = (dir.path() / "out").string();
    ChildOptions options = optionsFor(asNobody, (dir.path() / "ports-err").string());
    options.outPath = outPath;
    ChildProcess ports(asNobody ? m_nobodyProgram : PLCBURN_EXE, {"ports", port}, options);
    ASSERT_TRUE(ports.started());
    EXPECT_EQ(ports.wait(), 0);
    std::string listed = wpgtest::readText(outPath);
    for (std::size_t at; (at = listed.find("\n        ")) != std::string::npos;) listed.replace(at, 9, " ");
    EXPECT_NE(listed.find("you may open it: no: permission denied on " + port + ": "), std::string::npos) << listed;
    for (const auto& text : c.said) EXPECT_NE(listed.find(withDevice(text, port)), std::string::npos) << listed;
    for (const auto& text : c.notSaid) EXPECT_EQ(listed.find(text), std::string::npos) << listed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortPermission,
    ::testing::Values(
        // A USB adapter's port as udev makes it: joining its group is the remedy.
        PermissionCase{"groupMayOpen", true, "dialout", 0660,
                       {"join the group that owns it (dialout)", "sudo usermod -aG dialout $USER"}, {}},
        // Joining the group of a device its group may not use would not help.
        PermissionCase{"noGroupMayOpen", true, "root", 0600,
                       {"(crw------- root:root) let no group read and write it"}, {"usermod"}},
        PermissionCase{"ownDeviceWithoutRights", false, nullptr, 0000,
                       {"it is yours, but its permissions (c---------", "chmod u+rw DEV"}, {"usermod"}}),
    [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------------------------------
// A port another program holds.

TEST_F(PortCli, PortThatAnotherPlcburnIsWritingIsInUse) {
    startPlc({"--protocol", "1k", "--pace"});
    const std::string program = dir.write("long.wpg", wpgtest::compileSource(longProgramSource()).bytes);
    const std::string firstErr = (dir.path() / "first").string();
    ChildProcess first(PLCBURN_EXE, {"write", program, "--port", port, "--yes", "--model", "1"},
                       {.errPath = firstErr});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(wpgtest::waitForText(firstErr, "烧写中...")) << "the first download never began";

    const auto second = plcburn(false, {"run", "--port", port, "--model", "1"});
    EXPECT_EQ(second.status, kExitLink) << second.err;
    EXPECT_NE(second.err.find(kCannotOpen), std::string::npos) << second.err;
    EXPECT_NE(second.err.find(port + " is in use by another program (plcburn, pid " + std::to_string(first.pid()) +
                              "): close it and try again."),
              std::string::npos)
        << second.err;

    first.signal(SIGINT);
    EXPECT_EQ(first.wait(), 130) << "the first write goes on undisturbed until it is stopped";
}

// A terminal program that asked for exclusive use (TIOCEXCL) and takes no lock file. The open refuses
// anyone but root, and root, whom it lets through, must refuse by itself rather than talk over the holder.
TEST_F(PortCli, PortInExclusiveUseIsInUse) {
    startPlc({"--protocol", "1k"});
    ASSERT_EQ(chmod(port.c_str(), 0666), 0);
    const int held = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);

    std::vector<bool> users = {false};
    std::string whyNot;
    if (runningAsRoot() && prepareNobody(whyNot)) users.push_back(true);
    for (const bool asNobody : users) {
        const auto run = plcburn(asNobody, {"run", "--port", port, "--model", "1"});
        EXPECT_EQ(run.status, kExitLink) << asNobody << run.err;
        EXPECT_NE(run.err.find(kCannotOpen), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(port + " is in use by another program"), std::string::npos) << run.err;
    }
    close(held);
}

// ---------------------------------------------------------------------------------------------------
// Signals that stop a write with the simulated PLC: plcburn stops, and no plcsim stays behind.

struct Orphan {
    pid_t pid;
    bool endedByItself;
};

// Processes named `name` that are our children although we did not start them: with PR_SET_CHILD_SUBREAPER
// an orphan among our descendants comes back to us instead of going to init. Each is given until the
// deadline to end by itself; one still running then is killed, so a failing test leaves nothing behind.
std::vector<Orphan> reapOrphans(const std::string& name) {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = wpgtest::readText(entry.path() / "stat");
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (parent == getpid() && stat.substr(open + 1, close - open - 1) == name) found.push_back(std::stoi(pid));
    }
    std::vector<Orphan> orphans;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (const pid_t pid : found) {
        bool ended = false;
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            ended = waitpid(pid, nullptr, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        orphans.push_back({pid, ended});
    }
    return orphans;
}

struct SignalCase {
    const char* name;
    const char* simulatorArgs;
    const char* readyText;  // the moment plcburn has reached when the signal comes
    int signal;
    bool toGroup;  // to plcburn's whole process group, as a terminal sends Ctrl-C and its hang-up
    int status;  // as a shell reports it
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalWithSimulator : public PortCli, public ::testing::WithParamInterface<SignalCase> {
protected:
    void SetUp() override { ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
};

TEST_P(SignalWithSimulator, StopsTheWriteAndLeavesNoSimulator) {
    const SignalCase& c = GetParam();
    const std::string program = dir.write("long.wpg", wpgtest::compileSource(longProgramSource()).bytes);
    const std::string errPath = (dir.path() / "err").string();
    ChildProcess write(PLCBURN_EXE,
                       {"write", program, "--simulate", "--yes", "--model", "1", "--sim-args", c.simulatorArgs},
                       {.errPath = errPath, .ownProcessGroup = true});
    ASSERT_TRUE(write.started());
    ASSERT_TRUE(wpgtest::waitForText(errPath, c.readyText)) << wpgtest::readText(errPath);

    write.signal(c.signal, c.toGroup);
    EXPECT_EQ(write.wait(), c.status) << wpgtest::readText(errPath);
    const std::vector<Orphan> orphans = reapOrphans("plcsim");
    const bool handled = c.signal != SIGKILL;
    if (handled) {
        EXPECT_NE(wpgtest::readText(errPath).find("plcburn: stopped; the link to"), std::string::npos)
            << wpgtest::readText(errPath);
        EXPECT_TRUE(orphans.empty()) << "plcburn exited without ending its simulator first";
    }
    for (const Orphan& orphan : orphans)
        EXPECT_TRUE(orphan.endedByItself) << "plcsim " << orphan.pid << " outlived plcburn; killed now";
}

constexpr const char* kBurning = "烧写中...";
constexpr const char* kWaitingForLoader = "请给PLC加电,连接PLC中...";

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalWithSimulator,
    ::testing::Values(SignalCase{"interruptWhileBurning", "--pace", kBurning, SIGINT, false, 130},
                      SignalCase{"terminateWhileBurning", "--pace", kBurning, SIGTERM, false, 143},
                      SignalCase{"hangUpWhileBurning", "--pace", kBurning, SIGHUP, false, 129},
                      SignalCase{"ctrlCAtTheTerminal", "--pace", kBurning, SIGINT, true, 130},
                      SignalCase{"terminalHangsUp", "--pace", kBurning, SIGHUP, true, 129},
                      SignalCase{"interruptWhileWaitingForTheLoader", "--silent", kWaitingForLoader, SIGINT, false,
                                 130},
                      SignalCase{"terminateWhileWaitingForTheLoader", "--silent", kWaitingForLoader, SIGTERM,
                                 false, 143},
                      // Nothing in plcburn runs: the simulator must end by itself.
                      SignalCase{"killedWhileBurning", "--pace", kBurning, SIGKILL, false, 137}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
