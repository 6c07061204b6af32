// plcburn on a terminal of its own (a pseudo-terminal it runs in, as in a terminal window): the
// power-cycle prompt and its keys, and what the screen shows afterwards.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "host/simulator_process.h"
#include "support/program_source.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// plcburn with a pseudo-terminal as its controlling terminal, stdin, stdout and stderr.
class TerminalRun {
public:
    TerminalRun(const std::vector<std::string>& args, int columns) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(columns);
        m_pid = forkpty(&m_master, nullptr, nullptr, &size);
        if (m_pid == 0) {
            std::vector<char*> argv = {const_cast<char*>(PLCBURN_EXE)};
            for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            setenv("TERM", "xterm", 1);
            execv(PLCBURN_EXE, argv.data());
            _exit(127);
        }
    }
    ~TerminalRun() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_master >= 0) close(m_master);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    bool started() const { return m_pid > 0; }
    // Keys as the user types them; the terminal turns ^C into SIGINT and ^D into the end of input.
    void type(std::string_view keys) { ASSERT_EQ(write(m_master, keys.data(), keys.size()), ssize_t(keys.size())); }
    // Reads the screen's bytes until `text` has come; false after `limit` or the program's end.
    bool readUntil(std::string_view text, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = Clock::now() + limit;
        while (m_output.find(text) == std::string::npos) {
            if (Clock::now() > deadline || readSome(100) == Read::Ended) return false;
        }
        return true;
    }
    // Reads to the end and returns the exit status as a shell reports it.
    int wait() {
        while (readSome(30000) == Read::Bytes) {
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    const std::string& output() const { return m_output; }

private:
    enum class Read { Bytes, Nothing, Ended };
    // Ended once the terminal's other side is closed (the program ended); Nothing after `millis` without bytes.
    Read readSome(int millis) {
        pollfd ready{m_master, POLLIN, 0};
        const int polled = poll(&ready, 1, millis);
        if (polled == 0) return Read::Nothing;
        if (polled < 0) return Read::Ended;
        char buffer[4096];
        const ssize_t got = read(m_master, buffer, sizeof buffer);
        if (got <= 0) return Read::Ended;
        m_output.append(buffer, static_cast<std::size_t>(got));
        return Read::Bytes;
    }

    pid_t m_pid = -1;
    int m_master = -1;
    std::string m_output;
};

// What a terminal of `columns` shows after these bytes: enough of one to follow plcburn's rows (cursor up,
// erase to the end of the line or the screen, and a wrap that waits for the next character, as xterm does).
std::vector<std::string> screenLines(const std::string& bytes, int columns) {
    std::vector<std::vector<std::string>> screen(1, std::vector<std::string>(static_cast<std::size_t>(columns)));
    std::size_t row = 0;
    int column = 0;
    const auto ensureRow = [&] {
        while (screen.size() <= row) screen.emplace_back(static_cast<std::size_t>(columns));
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            std::size_t end = i + 2;
            while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';'))
                ++end;
            const int count = end > i + 2 ? std::stoi(bytes.substr(i + 2, end - i - 2)) : 1;
            const char command = end < bytes.size() ? bytes[end] : 0;
            if (command == 'A') row = row >= static_cast<std::size_t>(count) ? row - count : 0;
            if (command == 'J' || command == 'K') {
                for (int col = std::min(column, columns); col < columns; ++col) screen[row][col].clear();
                if (command == 'J') screen.resize(row + 1);
            }
            i = end + 1;
            continue;
        }
        if (c == '\r') {
            column = 0;
            ++i;
            continue;
        }
        if (c == '\n') {
            ++row;
            ensureRow();
            ++i;
            continue;
        }
        if (c < 0x20) {
            ++i;
            continue;
        }
        std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const int width = length >= 3 ? 2 : 1;  // the CJK texts are wide
        if (column + width > columns) {
            ++row;
            column = 0;
            ensureRow();
        }
        screen[row][static_cast<std::size_t>(column)] = bytes.substr(i, length);
        column += width;
        i += length;
    }
    std::vector<std::string> lines;
    for (const auto& cells : screen) {
        std::string line;
        for (const auto& cell : cells) line += cell.empty() ? " " : cell;
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

class TerminalCli : public ::testing::Test {
protected:
    wpgtest::TempDir dir;
    host::SimulatorProcess simulator;
    std::string port;
    std::string program;

    void SetUp() override { program = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes); }

    void startPlc(std::vector<std::string> faults) {
        std::vector<std::string> args = {"--protocol", "1k"};
        args.insert(args.end(), faults.begin(), faults.end());
        std::string error;
        port = simulator.start(args, error);
        ASSERT_FALSE(port.empty()) << error;
    }
};

// Ctrl-D or Ctrl-C at the prompt stops the write; the stop's line begins a line of its own.
TEST_F(TerminalCli, PromptLeftWithCtrlDOrCtrlCEndsItsLine) {
    for (const std::string_view key : {"\x04", "\x03"}) {
        startPlc({});
        TerminalRun run({"write", program, "--port", port, "--model", "1"}, 80);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.readUntil("press Enter")) << run.output();
        run.type(key);
        EXPECT_EQ(run.wait(), 130) << run.output();
        bool stopShown = false;
        for (const auto& line : screenLines(run.output(), 80)) {
            if (line.find("press Enter") != std::string::npos) {
                EXPECT_EQ(line.find("plcburn"), std::string::npos) << "on the prompt's line: " << line;
            }
            stopShown = stopShown || line.starts_with("plcburn: stopped");
        }
        EXPECT_TRUE(stopShown) << run.output();
        simulator.stop();
    }
}

// Ctrl-C while the waiting line shows: the terminal's echo of it leaves nothing behind on the screen.
TEST_F(TerminalCli, CtrlCOnTheWaitingLineLeavesNoTrace) {
    constexpr int kColumns = 40;  // narrower than the waiting line, which then fills the row
    startPlc({"--silent"});
    TerminalRun run({"write", program, "--port", port, "--model", "1", "--yes"}, kColumns);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.readUntil("waiting for the PLC")) << run.output();
    run.readUntil("(the row is cut short: let it be redrawn a few times)", std::chrono::seconds(2));
    run.type("\x03");
    EXPECT_EQ(run.wait(), 130) << run.output();
    for (const auto& line : screenLines(run.output(), kColumns))
        EXPECT_FALSE(line.ends_with("^") || line == "C") << "a stray echo: '" << line << "'";
}

// After the prompt was answered, a PLC still running its program ends the write with the system's
// power-cycle instruction, as the window does; only --yes waits for the power cycle.
TEST_F(TerminalCli, AnsweredPromptAndAPlcRunningItsProgramEndsTheWrite) {
    startPlc({"--run-mode"});
    TerminalRun run({"write", program, "--port", port, "--model", "1"}, 80);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.readUntil("press Enter")) << run.output();
    run.type("\n");
    EXPECT_EQ(run.wait(), 4) << run.output();
    EXPECT_NE(run.output().find("请将PLC断电后,点[写入程序],再将PLC加上电源!"), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("switch the PLC off and on now"), std::string::npos) << run.output();
}

// Automatic mode on a terminal: the prompt once at the start; a PLC that fails rings the bell and is
// counted, and the loop goes on to the next PLC, which the waiting line asks for.
TEST_F(TerminalCli, FailedPlcRingsTheBellAndTheLoopGoesOn) {
    constexpr int kColumns = 120;
    // Seeded, the first PLC's page fails and the second one's is programmed; plcsim's SIGUSR2 swaps them.
    startPlc({"--page-fail", "0.5", "--seed", "1", "--off-time", "4000"});
    TerminalRun run({"write", program, "--port", port, "--model", "1", "--repeat", "--count", "1"}, kColumns);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.readUntil("press Enter")) << run.output();
    run.type("\n");
    ASSERT_TRUE(run.readUntil("unit 1 on " + port + ": failed (download-failed); 0 burnt, 1 failed")) << run.output();
    ASSERT_TRUE(run.readUntil("take it away")) << run.output();
    ASSERT_EQ(kill(simulator.pid(), SIGUSR2), 0);
    EXPECT_EQ(run.wait(), 4) << run.output();
    const std::string& output = run.output();
    EXPECT_EQ(std::count(output.begin(), output.end(), '\a'), 1) << "one failure, one bell";
    EXPECT_LT(output.find('\a'), output.find("unit 2 on ")) << "the bell rings as the failure is told";
    EXPECT_NE(output.find("unit 2 on " + port + ": burnt 1024 bytes"), std::string::npos) << output;
    EXPECT_EQ(output.find("press Enter"), output.rfind("press Enter")) << "the prompt comes once";
    const auto screen = screenLines(output, kColumns);
    EXPECT_NE(std::find(screen.begin(), screen.end(), port + ": 1 burnt, 1 failed"), screen.end()) << output;
    for (const auto& line : screen)
        EXPECT_EQ(line.find("waiting for unit"), std::string::npos) << "a waiting line left behind: " << line;
}

}  // namespace
