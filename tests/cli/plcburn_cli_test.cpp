// Runs the real plcburn binary and checks its output bytes and exit codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "support/program_source.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using wpgtest::TempDir;

using CliResult = wpgtest::ProgramRun;

CliResult plcburn(const std::vector<std::string>& args) { return wpgtest::runProgram(PLCBURN_EXE, args); }

TEST(PlcburnList, WritesTheListingBytesAndNothingElse) {
    TempDir dir;
    const auto path = dir.write("p.wpg", wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    const CliResult run = plcburn({"list", path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "LD   X0  \r\nOUT  Y0  \r\nEND  ");
    EXPECT_EQ(run.err, "");
}

TEST(PlcburnList, RefusalsGoToStderrWithExitOne) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        std::string err;
    };
    const std::string sfc = dir.write("sfc.wpg", wpgtest::compileSource("mode 80000000\nEND").bytes);
    const std::string shortFile = dir.write("short.wpg", std::vector<std::uint8_t>(60, 0));
    const std::string filler = dir.write("filler.wpg", wpgtest::compileSource("fill 8").bytes);
    const Case cases[] = {
        {"sfc", sfc,
         "请将<SFC>格式的文件转换成梯形图模式再打开!\n文件打开错误,请确认文件!\nplcburn: refused: " + sfc +
             " is an SFC program: convert it to ladder form in the ladder editor and save it again.\n"},
        {"broken", shortFile,
         "文件已经被破坏!\n文件打开错误,请确认文件!\nplcburn: refused: " + shortFile +
             " is damaged: its mode word is 0x02020202, neither a ladder program's (0x04000000) nor an SFC "
             "program's.\n"},
        {"emptyListing", filler,
         "文件打开错误,请确认文件!\nplcburn: refused: " + filler +
             " is not a ladder program: its header says ladder, but no instruction can be read from it.\n"},
        {"emptyPath", "", "无路径\n文件打开错误,请确认文件!\n"},
    };
    for (const auto& c : cases) {
        const CliResult run = plcburn({"list", c.path});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
    }
}

// Every command that reads a program file says, after the system's text, what is wrong with it: the path
// with the operating system's words, or what the bytes are instead of a ladder program. write says it
// before any port opens or simulator starts.
TEST(Plcburn, RefusedFilesAreExplainedByEveryCommand) {
    TempDir dir;
    const std::filesystem::path folder = dir.path();
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
        bool translatedOnly = false;  // list and info accept it: only a translation refuses it
    };
    std::vector<Case> cases = {
        {"missing", (folder / "missing.wpg").string(),
         "cannot read " + (folder / "missing.wpg").string() + ": No such file or directory"},
        {"directory", folder.string(), "cannot read " + folder.string() + ": Is a directory"},
        {"device", "/dev/null", "/dev/null is not a regular file"},
        {"empty", dir.write("empty.wpg", {}), "empty.wpg is empty"},
        {"sfc", dir.write("sfc.wpg", wpgtest::compileSource("mode 80000000\nEND").bytes), "sfc.wpg is an SFC program"},
        {"damaged", dir.write("damaged.wpg", wpgtest::compileSource("mode 12345678\nEND").bytes),
         "damaged.wpg is damaged: its mode word is 0x12345678"},
        {"noInstructions", dir.write("filler.wpg", wpgtest::compileSource("fill 8").bytes),
         "filler.wpg is not a ladder program"},
        {"noEnd", dir.write("noend.wpg", wpgtest::compileSource("LD X0\nOUT Y0").bytes),
         "noend.wpg is damaged: the program ends without END", true},
        {"signature", dir.write("signature.wpg", wpgtest::compileSource("signature 40 00 23 01\nEND").bytes),
         "signature.wpg is not a ladder program: its header's signature", true},
    };
    if (geteuid() != 0) {
        const std::string locked = dir.write("locked.wpg", wpgtest::compileSource("LD X0\nEND").bytes);
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        cases.push_back({"unreadable", locked, "cannot read " + locked + ": Permission denied"});
    }
    const std::vector<std::vector<std::string>> commands = {
        {"info"}, {"list"}, {"translate"}, {"write", "--yes", "--port", "/nonexistent/tty"},
        // A simulator given an option it does not know would fail first, had it been started.
        {"write", "--yes", "--simulate", "--sim-args", "--no-such-option"}};
    for (const auto& command : commands) {
        for (const auto& c : cases) {
            if (c.translatedOnly && (command[0] == "info" || command[0] == "list")) continue;
            std::vector<std::string> args = {command[0], c.path};
            args.insert(args.end(), command.begin() + 1, command.end());
            const CliResult run = plcburn(args);
            const std::string what = command.back() + " " + c.name;
            EXPECT_EQ(run.exitCode, 1) << what << run.err;
            const auto reason = run.err.find("plcburn: refused: ");
            ASSERT_NE(reason, std::string::npos) << what << run.err;
            EXPECT_NE(run.err.find(c.reason, reason), std::string::npos) << what << run.err;
            EXPECT_EQ(run.err.find("串口"), std::string::npos) << what << ": no port is opened for it";
            EXPECT_EQ(run.err.find("plcsim"), std::string::npos) << what << ": no simulator is started for it";
            EXPECT_EQ(run.err.find("refused: the file is not a ladder program this tool can burn"), std::string::npos)
                << what;
        }
    }
    // --json still gives write's one object per PLC, with the outcome, although no PLC was touched.
    const CliResult json = plcburn({"write", cases[0].path, "--yes", "--port", "/nonexistent/tty", "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.out, "{\"port\":\"/nonexistent/tty\",\"outcome\":\"refused\",\"exit_status\":1}\n");
}

TEST(PlcburnInfo, ShowsNameSizeAndModeWord) {
    TempDir dir;
    const auto bytes = wpgtest::compileSource("LD X0\nEND").bytes;
    const CliResult run = plcburn({"info", dir.write("prog.wpg", bytes)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "file: prog.wpg\nsize: " + std::to_string(bytes.size()) + "\nmode: 0x04000000 (ladder)\n");

    // A file the check refuses is still described, but it is no program to use.
    const CliResult sfc = plcburn({"info", dir.write("s.wpg", wpgtest::compileSource("mode 80000000").bytes)});
    EXPECT_EQ(sfc.exitCode, 1);
    EXPECT_NE(sfc.out.find("mode: 0x80000000 (SFC)"), std::string::npos);
    EXPECT_NE(sfc.err.find("请将<SFC>格式的文件转换成梯形图模式再打开!"), std::string::npos);
    const CliResult broken = plcburn({"info", dir.write("b.wpg", wpgtest::compileSource("mode 12345678").bytes)});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("(broken)"), std::string::npos);
    EXPECT_NE(broken.err.find("文件已经被破坏!"), std::string::npos);
}

TEST(Plcburn, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {{}, {"frobnicate"}, {"list"}, {"list", "a", "b"}, {"info"}};
    for (const auto& args : cases) {
        const CliResult run = plcburn(args);
        EXPECT_EQ(run.exitCode, 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
    }
}

// Every command the help names answers its own --help with its usage, and none is missing from it.
TEST(Plcburn, HelpListsEveryCommand) {
    const CliResult run = plcburn({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    const auto from = run.out.find("commands:\n");
    const auto to = run.out.find("\n\n", from);
    ASSERT_NE(from, std::string::npos);
    std::istringstream section(run.out.substr(from, to - from));
    std::string line;
    std::getline(section, line);
    std::vector<std::string> named;
    while (std::getline(section, line)) {
        if (!line.starts_with("  ") || line[2] == ' ') continue;  // a summary or a wrapped usage
        std::istringstream words(line);
        std::string name;
        words >> name;
        named.push_back(name);
        const CliResult help = plcburn({name, "--help"});
        EXPECT_EQ(help.exitCode, 0) << name;
        const std::string usage = "usage: plcburn " + name;
        EXPECT_TRUE(help.out.starts_with(usage + " ") || help.out.starts_with(usage + "\n")) << help.out;
        EXPECT_NE(help.out.find("  -h, --help "), std::string::npos) << help.out;
        std::istringstream helpLines(help.out);
        std::string helpLine;
        while (std::getline(helpLines, helpLine)) EXPECT_LE(helpLine.size(), 80u) << name << ": " << helpLine;
    }
    for (const char* command : {"list", "info", "translate", "write", "run"})
        EXPECT_NE(std::find(named.begin(), named.end(), command), named.end()) << command;
    EXPECT_NE(run.out.find("exit status:"), std::string::npos);
    std::istringstream all(run.out);
    while (std::getline(all, line)) {
        if (line.find("plc_sys.ini") != std::string::npos) continue;  // a path is never broken
        EXPECT_LE(line.size(), 80u) << line;
    }
}

// Every command checks its arguments against its own options: an option it does not know is named
// (another command's as such), and after "--" even a word with a dash is an operand.
TEST(Plcburn, EveryCommandNamesAnOptionItDoesNotTake) {
    TempDir dir;
    dir.write("-p.wpg", wpgtest::compileSource("LD X0\nEND").bytes);
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"list", "--verbose", "p.wpg"}, "plcburn list: this command does not take --verbose"},
        {{"info", "-x", "p.wpg"}, "plcburn info: unknown option -x"},
        {{"ports", "--all"}, "plcburn ports: unknown option --all"},
        {{"expaddr", "--modle", "ZDK300-B", "20"}, "plcburn expaddr: unknown option --modle; did you mean --model?"},
        {{"addr", "--json", "D0"}, "plcburn addr: this command does not take --json"},
        {{"list", "-q", "p.wpg"}, "plcburn list: this command does not take -q"},
    };
    for (const auto& c : cases) {
        const CliResult run = plcburn(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[1] << run.err;
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    }
    for (const char* command : {"list", "info"}) {
        const CliResult run = wpgtest::runProgram(
            "/bin/sh", {"-c", std::string("cd \"$1\" && exec \"$0\" ") + command + " -- -p.wpg", PLCBURN_EXE,
                        dir.path().string()});
        EXPECT_EQ(run.exitCode, 0) << command << run.err;
        EXPECT_EQ(run.err, "") << command;
    }
}

// A misspelt command gets the one it most likely meant; -q and -v together are a contradiction, in either order.
TEST(Plcburn, SlipsAndContradictionsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"wirte", "x.wpg"}, "plcburn: unknown command 'wirte'; did you mean write? (see plcburn --help)\n"},
        {{"lsit"}, "plcburn: unknown command 'lsit'; did you mean list? (see plcburn --help)\n"},
        {{"frobnicate"}, "plcburn: unknown command 'frobnicate' (see plcburn --help)\n"},
        {{"write", "x.wpg", "--simulate", "-q", "-v"}, "plcburn write: give -q (--quiet) or -v (--verbose), not both\n"},
        {{"run", "--simulate", "--verbose", "--quiet"}, "plcburn run: give -q (--quiet) or -v (--verbose), not both\n"},
        {{"translate", "x.wpg", "-v", "-q"}, "plcburn translate: give -q (--quiet) or -v (--verbose), not both\n"},
    };
    for (const auto& c : cases) {
        const CliResult run = plcburn(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args[0] << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    }
}

// The serial commands' options: misspelt or foreign ones named, every spelling of a value accepted. A
// port that does not exist gets as far as opening it (exit 4), which shows the options were taken.
TEST(Plcburn, SerialOptionsAreCheckedAndNamed) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    };
    const Case cases[] = {
        {{"write", "x.wpg", "--prot", "/dev/x"}, 2, "unknown option --prot; did you mean --port?"},
        {{"run", "--yes", "--port", "/nonexistent/tty"}, 2, "this command does not take --yes"},
        {{"run", "--port"}, 2, "--port needs a value"},
        {{"run", "--simulate=yes"}, 2, "--simulate takes no value"},
        {{"run", "--port", "/nonexistent/tty", "--framing", "9Z1"}, 2, "unknown framing 9Z1"},
        {{"run"}, 2, "give the port with --port DEV"},
        {{"run", "--port=/nonexistent/tty", "--framing", "8n1"}, 4, "串口无法打开,请确认串口设备及串口号!"},
        {{"run", "-p", "/nonexistent/tty"}, 4, "串口无法打开"},
        {{"write", "--yes", "--port", "/nonexistent/tty", "--", "-odd name.wpg"}, 1, "文件打开错误,请确认文件!"},
        // Automatic mode's options: write's alone, and only together.
        {{"run", "--repeat", "--simulate"}, 2, "this command does not take --repeat: only write repeats"},
        {{"run", "--count", "2", "--simulate"}, 2, "this command does not take --count: only write --repeat counts"},
        {{"write", "x.wpg", "--simulate", "--count", "2"}, 2, "--count needs --repeat"},
        {{"write", "x.wpg", "--simulate", "--repeat", "--count", "0"}, 2, "--count takes a number of PLCs"},
        {{"write", "x.wpg", "--simulate", "--repeat", "--timeout", "9"}, 2, "--timeout has no place there"},
    };
    for (const auto& c : cases) {
        const CliResult run = plcburn(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args.back() << run.err;
    }
    setenv("PLCBURN_PORT", "/nonexistent/tty", 1);
    const CliResult fromEnvironment = plcburn({"run"});
    unsetenv("PLCBURN_PORT");
    EXPECT_EQ(fromEnvironment.exitCode, 4) << fromEnvironment.err;
    EXPECT_NE(fromEnvironment.err.find("/nonexistent/tty does not exist"), std::string::npos) << fromEnvironment.err;
}

// A port that cannot be opened is named with the system's reason and the remedy after the system's text.
TEST(Plcburn, PortFailuresSayWhyAndWhatToDo) {
    TempDir dir;
    const std::string locked = dir.write("locked-tty", {});
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    struct Case {
        std::string port;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"/nonexistent/ttyUSB7", "/nonexistent/ttyUSB7 does not exist: is the adapter plugged in?"},
        {"/dev/null", "/dev/null is not a serial device"},
    };
    if (geteuid() != 0) cases.push_back({locked, "permission denied on " + locked + ": join the group"});
    for (const auto& c : cases) {
        const CliResult run = plcburn({"run", "--port", c.port});
        EXPECT_EQ(run.exitCode, 4) << c.port;
        const auto system = run.err.find("串口无法打开,请确认串口设备及串口号!");
        const auto reason = run.err.find(c.reason);
        EXPECT_NE(reason, std::string::npos) << run.err;
        EXPECT_LT(system, reason) << "the system's text comes first";
    }
}

// Without --yes the power-cycle prompt is answered on the terminal; with none, write refuses at once.
TEST(Plcburn, WriteWithoutATerminalNeedsYes) {
    const CliResult run = wpgtest::runProgram(
        "/usr/bin/setsid", {"--wait", PLCBURN_EXE, "write", "x.wpg", "--port", "/nonexistent/tty"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("give --yes"), std::string::npos) << run.err;
}

// The command line's page has the table of exit statuses that --help prints, row for row.
TEST(Plcburn, CommandLinePageListsTheExitStatusesOfTheHelp) {
    const std::string help = plcburn({"--help"}).out;
    std::vector<std::string> fromHelp;
    std::istringstream helpLines(help.substr(help.find("exit status:")));
    std::string line;
    std::getline(helpLines, line);
    while (std::getline(helpLines, line) && !line.empty()) {
        std::istringstream words(line);
        std::string code;
        words >> code;
        std::string meaning;
        std::getline(words, meaning);
        fromHelp.push_back(code + "|" + meaning.substr(meaning.find_first_not_of(' ')));
    }
    const std::string page = wpgtest::readText(std::string(PLCBURN_SOURCE_DIR) + "/docs/command-line.md");
    std::istringstream pageLines(page.substr(page.find("| status | meaning |")));
    std::vector<std::string> fromPage;
    std::getline(pageLines, line);
    std::getline(pageLines, line);  // the rule under the header
    while (std::getline(pageLines, line) && line.starts_with("| ")) {
        const auto middle = line.find(" | ");
        fromPage.push_back(line.substr(2, middle - 2) + "|" + line.substr(middle + 3, line.size() - middle - 5));
    }
    EXPECT_FALSE(fromHelp.empty());
    EXPECT_EQ(fromPage, fromHelp);
}

// Output that cannot be written is a failure of its own, never a success.
TEST(Plcburn, OutputOnAFullDiskIsAFailure) {
    TempDir dir;
    const std::string wpg = dir.write("p.wpg", wpgtest::compileSource("LD X0\nEND").bytes);
    for (const char* command : {"list", "info", "translate"}) {
        const CliResult run =
            wpgtest::runProgram("/bin/sh", {"-c", std::string("exec \"$0\" ") + command + " \"$1\" >/dev/full", PLCBURN_EXE, wpg});
        EXPECT_EQ(run.exitCode, 5) << command;
        EXPECT_NE(run.err.find("cannot write the output"), std::string::npos) << command << run.err;
    }
}

// The listing on stdout is the window's text byte for byte: the bundled example against its expected file.
TEST(PlcburnList, ListsTheBundledExample) {
    const std::string examples = std::string(PLCBURN_SOURCE_DIR) + "/examples/";
    const CliResult run = plcburn({"list", examples + "conveyor.wpg"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, wpgtest::readText(examples + "conveyor.listing"));
}

}  // namespace
