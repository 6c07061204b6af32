// The bash completion plcburn prints, run in a real bash as the shell would run it on TAB.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using wpgtest::TempDir;
using Words = std::set<std::string>;

// What TAB offers after `words` (the last one is the word being completed), run in `folder`. A word that
// is "=" stands where bash splits "--opt=value".
Words complete(const fs::path& folder, const std::vector<std::string>& words) {
    // The script gets the binary as $0 and the folder as $1. It changes into the folder so file
    // completions are relative names, then loads the script that plcburn prints. The shift drops
    // the folder, so the remaining arguments become COMP_WORDS after "plcburn", and COMP_CWORD=$#
    // points at the last word. Exit 9 marks a failed cd or source.
    std::vector<std::string> args = {
        "-c",
        "cd \"$1\" || exit 9; source <(\"$0\" --bash-completion) || exit 9; shift; COMP_WORDS=(plcburn \"$@\"); "
        "COMP_CWORD=$#; _plcburn; for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done",
        PLCBURN_EXE, folder.string()};
    args.insert(args.end(), words.begin(), words.end());
    const wpgtest::ProgramRun run = wpgtest::runProgram("/bin/bash", args);
    // A completion function that fails or writes to stderr fails the case even when its words
    // match.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Words offered;
    std::istringstream lines(run.out);
    // Each offered word arrives as one line, and the set makes the comparison ignore order and
    // duplicates.
    for (std::string line; std::getline(lines, line);) offered.insert(line);
    return offered;
}

// These are the ports a --port value should offer, as full paths: entries of /dev/serial/by-id and
// /dev entries starting ttyUSB, ttyACM or ttyS. The error_code overload turns a missing folder
// into no entries instead of a throw, so on a machine without adapters the expected set may be
// empty.
Words serialPorts() {
    Words ports;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev/serial/by-id", error)) ports.insert(entry.path().string());
    for (const auto& entry : fs::directory_iterator("/dev", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("ttyUSB") || name.starts_with("ttyACM") || name.starts_with("ttyS"))
            ports.insert(entry.path().string());
    }
    return ports;
}

TEST(Completion, OffersWhatEachCommandAndValueTakes) {
    TempDir dir;
    for (const char* name : {"a.wpg", "B.WPG", "image.bin", "plc_sys.ini", "notes.txt"}) dir.write(name, {1});
    fs::create_directory(dir.path() / "sub");
    // The symlink to /dev/null appears among the plain file completions and is the target of the
    // linkPrefix port case.
    fs::create_symlink("/dev/null", dir.path() / "link");
    const Words allFiles = {"a.wpg", "B.WPG", "image.bin", "plc_sys.ini", "notes.txt", "sub", "link"};
    // This is an absolute path prefix, so the --port case checks that a typed path completes to
    // the full path of "link".
    const std::string linkPrefix = (dir.path() / "li").string();
    struct Case {
        std::vector<std::string> words;
        Words offered;
    };
    // Going by these expectations, an operand offers only .wpg files in either case plus folders.
    // -o, --output and --trace offer every entry, --settings offers plc_sys.ini and folders, and
    // --timeout, --sim-args and a bare word after run offer nothing.
    const Case cases[] = {
        {{"wr"}, {"write"}},
        {{"write", ""}, {"a.wpg", "B.WPG", "sub"}},
        {{"info", "--", ""}, {"a.wpg", "B.WPG", "sub"}},
        {{"translate", "a.wpg", "-o", ""}, allFiles},
        {{"translate", "a.wpg", "--output", "=", ""}, allFiles},
        {{"write", "a.wpg", "--trace", ""}, allFiles},
        {{"run", "--trace", "=", "im"}, {"image.bin"}},
        {{"write", "a.wpg", "--settings", ""}, {"plc_sys.ini", "sub"}},
        {{"write", "a.wpg", "--model", ""}, {"0", "1"}},
        {{"addr", "--model", ""}, {"0", "1"}},
        {{"addr", "--from", "m"}, {"modbus", "mitsubishi"}},
        {{"expaddr", "--model", ""}, {"VQT300-A", "ZDK300-B", "ZDK301-C"}},
        {{"expaddr", "--model", "=", "Z"}, {"ZDK300-B", "ZDK301-C"}},
        {{"write", "a.wpg", "--framing", "8E"}, {"8E1", "8E2"}},
        {{"write", "a.wpg", "--port", "="}, serialPorts()},
        {{"run", "-p", ""}, serialPorts()},
        {{"run", "--port", "=", linkPrefix}, {(dir.path() / "link").string()}},
        {{"write", "a.wpg", "--timeout", ""}, {}},
        {{"write", "a.wpg", "--sim-args", ""}, {}},
        {{"run", ""}, {}},
        {{"write", "--s"}, {"--simulate", "--sim-args", "--settings"}},
        {{"run", "--y"}, {}},
        {{"list", "-"}, {"--help", "-h"}},
    };
    for (const auto& c : cases) {
        std::string shown;
        // Joins the words with spaces to label a failing case.
        for (const auto& word : c.words) shown += word + " ";
        EXPECT_EQ(complete(dir.path(), c.words), c.offered) << shown;
    }
}

// "write --" offers exactly the options write's help lists, never plcsim's (--pace) or another command's.
TEST(Completion, OptionsAreTheHelpsOptions) {
    TempDir dir;
    for (const char* command : {"list", "info", "translate", "write", "run", "ports", "addr", "expaddr"}) {
        const wpgtest::ProgramRun help = wpgtest::runProgram(PLCBURN_EXE, {command, "--help"});
        Words fromHelp;
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);) {
            // An option's line: its names in the first column ("  -p, --port DEV", "      --json").
            const auto first = line.find_first_not_of(' ');
            // An option line has a dash as its first non-space, before column 24. Deeper lines are
            // wrapped description text.
            if (first == std::string::npos || first >= 24 || line[first] != '-') continue;
            std::istringstream words(line);
            // Takes words only while they start with a dash, so "-p, --port DEV" gives -p and
            // --port and stops at DEV.
            for (std::string word; words >> word && word.starts_with("-");) {
                if (word.ends_with(",")) word.pop_back();
                fromHelp.insert(word);
            }
        }
        // An empty set would let the next check pass whenever completion also offered nothing.
        EXPECT_FALSE(fromHelp.empty()) << command;
        EXPECT_EQ(complete(dir.path(), {command, "-"}), fromHelp) << command;
    }
    EXPECT_EQ(complete(dir.path(), {"write", "--p"}), Words({"--port"}));
}

}  // namespace
