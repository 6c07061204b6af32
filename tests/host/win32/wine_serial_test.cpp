// The Windows serial port under wine, from the other side of the line: this Linux program holds the
// PLC's side of a pseudo-terminal that the wine prefix maps to a COM port, and runs serial_probe.exe (the
// Windows build's) on that port. The Windows build runs it (run_wine_serial.sh) with the probe's path in
// PLCBURN_SERIAL_PROBE; without it, or without wine, each test skips.
//
// What the RTU master counts on: a read returns as its first bytes come, not at the end of its time-out;
// a silent line times out when asked; nothing that comes after a time-out is lost; another thread's
// interrupt ends a wait at once and every later one until the port is opened again; a line whose other
// side has gone fails the reads at once, so that the exchange ends as a lost link.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

std::string environmentOr(const char* name, const std::string& otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

// The prefix scripts/wine-run.sh runs in, by the same rule.
std::string winePrefix() {
    const std::string cache = environmentOr("XDG_CACHE_HOME", environmentOr("HOME", "/root") + "/.cache");
    return environmentOr("PLCBURN_WINEPREFIX", environmentOr("WINEPREFIX", cache + "/plcburn/wine"));
}

const std::string kWineRun = PLCBURN_SOURCE_DIR "/scripts/wine-run.sh";

// The PLC's side of a fresh pseudo-terminal, mapped to a free COM number of the prefix while it lives:
// tests of other programs map theirs side by side.
class MappedTerminal {
public:
    MappedTerminal() {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        const std::string slave = ::ptsname(m_master);
        // Raw from the start: the bytes pass unchanged whatever the port's first open sets.
        const int fd = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios raw{};
        if (fd < 0 || ::tcgetattr(fd, &raw) != 0) return;
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
        ::close(fd);
        const std::filesystem::path devices = winePrefix() + "/dosdevices";
        std::error_code ignored;
        std::filesystem::create_directories(devices, ignored);
        for (int n = 20; n < 100 && m_link.empty(); ++n) {
            const std::filesystem::path link = devices / ("com" + std::to_string(n));
            if (::symlink(slave.c_str(), link.c_str()) == 0) {
                m_link = link;
                m_port = "COM" + std::to_string(n);
            }
        }
    }
    ~MappedTerminal() {
        closeLine();
        if (!m_link.empty()) std::filesystem::remove(m_link);
    }
    MappedTerminal(const MappedTerminal&) = delete;
    MappedTerminal& operator=(const MappedTerminal&) = delete;

    const std::string& port() const { return m_port; }
    void send(const std::string& bytes) const { ASSERT_EQ(::write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // What has come from the port within the limit, up to `count` bytes.
    std::string receive(std::size_t count, std::chrono::milliseconds limit) const {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    // The PLC's side goes away, as when plcsim ends or the adapter is pulled out.
    void closeLine() {
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    std::filesystem::path m_link;
    std::string m_port;
};

// What the PLC's side does when the probe says "mark", after a pause long enough for the probe to be
// waiting in its next call.
struct PeerAction {
    enum Kind { Send, Close, Receive } kind;
    std::string bytes;  // sent, or expected to be received
};

// One line of the probe's: its words without the time, and the time's bounds in milliseconds.
struct Result {
    std::string line;
    long atLeast;
    long below;
};

struct Case {
    const char* id;
    const char* what;
    std::vector<std::string> steps;
    std::vector<PeerAction> atMarks;
    std::vector<Result> results;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// The probe's next line, without the carriage return of a Windows program's text output.
std::string nextLine(wpgtest::ChildProcess& probe) {
    std::string line = probe.readLine();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A read that waits 10 s returns well before it when bytes or a failure end it; the bounds leave the
// margins a busy machine needs, and still tell the two apart.
const Case kCases[] = {
    {"TimesOutAndReadsLaterBytesAsTheyCome", "a silent line times out, and what comes afterwards is read as it comes",
     {"read:1:300", "mark", "read:3:10000"},
     {{PeerAction::Send, "abc"}},
     {{"read TimedOut", 250, 5000}, {"read Data 616263", 0, 5000}}},
    {"InterruptedUntilOpenedAgain", "another thread's interrupt ends the wait and every later one until the port is opened again",
     {"interrupt:300", "read:1:10000", "read:1:10000", "write:00:10000", "reopen", "mark", "read:1:10000"},
     {{PeerAction::Send, "z"}},
     {{"read TimedOut", 250, 5000}, {"read TimedOut", 0, 1000}, {"write failed", 0, 1000}, {"read Data 7a", 0, 5000}}},
    {"OtherSideGone", "the other side closes during a read: this read and every later one fail at once",
     {"mark", "read:1:10000", "read:1:10000", "write:00:10000"},
     {{PeerAction::Close, ""}},
     {{"read Failed", 0, 2000}, {"read Failed", 0, 1000}, {"write failed", 0, 2000}}},
    {"WritesReachTheOtherSide", "written bytes reach the other side",
     {"write:68656c6c6f:2000", "mark"},
     {{PeerAction::Receive, "hello"}},
     {{"write ok", 0, 2000}}},
    {"PurgeForgetsUnreadBytes", "a purge forgets what came and was not read",
     {"mark", "sleep:2000", "purge", "read:1:300"},
     {{PeerAction::Send, "abc"}},
     {{"read TimedOut", 250, 5000}}},
};

class WineSerialPort : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        // The prefix exists and its server runs before a COM port is mapped into it.
        if (!probe().empty()) wpgtest::runProgram(kWineRun, {"cmd", "/c", "exit", "0"});
    }
    void SetUp() override {
        if (probe().empty())
            GTEST_SKIP() << "PLCBURN_SERIAL_PROBE names no serial_probe.exe (the Windows build runs these tests)";
    }
    static std::string probe() { return environmentOr("PLCBURN_SERIAL_PROBE", ""); }

    wpgtest::TempDir dir;
};

TEST_P(WineSerialPort, BehavesAsTheMasterCountsOn) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    MappedTerminal line;
    ASSERT_FALSE(line.port().empty()) << "no pseudo-terminal, or no free COM number in " << winePrefix();
    std::vector<std::string> args{probe(), line.port()};
    args.insert(args.end(), c.steps.begin(), c.steps.end());
    const std::string errPath = (dir.path() / "probe.err").string();
    wpgtest::ChildProcess run(kWineRun, args, {.errPath = errPath, .pipeStdout = true});
    ASSERT_TRUE(run.started());
    ASSERT_EQ(nextLine(run), "open ok") << wpgtest::readText(errPath);

    std::size_t mark = 0;
    std::size_t result = 0;
    for (std::string said = nextLine(run); !said.empty(); said = nextLine(run)) {
        if (said == "mark") {
            ASSERT_LT(mark, c.atMarks.size()) << "a mark too many";
            const PeerAction& action = c.atMarks[mark++];
            std::this_thread::sleep_for(300ms);
            switch (action.kind) {
                case PeerAction::Send: line.send(action.bytes); break;
                case PeerAction::Close: line.closeLine(); break;
                case PeerAction::Receive: EXPECT_EQ(line.receive(action.bytes.size(), 5s), action.bytes); break;
            }
            continue;
        }
        ASSERT_LT(result, c.results.size()) << "an unexpected line: " << said;
        const Result& expected = c.results[result++];
        const std::size_t lastSpace = said.rfind(' ');
        std::string words = said.substr(0, lastSpace);
        while (!words.empty() && words.back() == ' ') words.pop_back();  // a read without bytes
        const long millis = std::stol(said.substr(lastSpace + 1));
        EXPECT_EQ(words, expected.line) << "call " << result;
        EXPECT_GE(millis, expected.atLeast) << said;
        EXPECT_LT(millis, expected.below) << said;
    }
    EXPECT_EQ(result, c.results.size()) << "the probe ended early: " << wpgtest::readText(errPath);
    EXPECT_EQ(run.wait(), 0) << wpgtest::readText(errPath);
}

INSTANTIATE_TEST_SUITE_P(Cases, WineSerialPort, ::testing::ValuesIn(kCases), [](const auto& p) { return std::string(p.param.id); });

}  // namespace
