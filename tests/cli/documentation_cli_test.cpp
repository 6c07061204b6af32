// What users read about plcburn besides its help, held to the help: the bash completion, run in a real
// bash as the shell runs it on TAB; the man page the build makes; the command line's page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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
    std::vector<std::string> args = {
        "-c",
        "cd \"$1\" || exit 9; source <(\"$0\" --bash-completion) || exit 9; shift; COMP_WORDS=(plcburn \"$@\"); "
        "COMP_CWORD=$#; _plcburn; for w in \"${COMPREPLY[@]}\"; do printf '%s\\n' \"$w\"; done",
        PLCBURN_EXE, folder.string()};
    args.insert(args.end(), words.begin(), words.end());
    const wpgtest::ProgramRun run = wpgtest::runProgram("/bin/bash", args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Words offered;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) offered.insert(line);
    return offered;
}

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
    fs::create_symlink("/dev/null", dir.path() / "link");
    const Words allFiles = {"a.wpg", "B.WPG", "image.bin", "plc_sys.ini", "notes.txt", "sub", "link"};
    const std::string linkPrefix = (dir.path() / "li").string();
    struct Case {
        std::vector<std::string> words;
        Words offered;
    };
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
        for (const auto& word : c.words) shown += word + " ";
        EXPECT_EQ(complete(dir.path(), c.words), c.offered) << shown;
    }
}

// The options a command's --help lists, by every name.
Words helpOptions(const std::string& command) {
    const wpgtest::ProgramRun help = wpgtest::runProgram(PLCBURN_EXE, {command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    Words names;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        // An option's line: its names in the first column ("  -p, --port DEV", "      --json").
        const auto first = line.find_first_not_of(' ');
        if (first == std::string::npos || first >= 24 || line[first] != '-') continue;
        std::istringstream words(line);
        for (std::string word; words >> word && word.starts_with("-");) {
            if (word.ends_with(",")) word.pop_back();
            names.insert(word);
        }
    }
    EXPECT_FALSE(names.empty()) << command;
    return names;
}

// The commands, in the order of the help.
std::vector<std::string> helpCommands() {
    const std::string help = wpgtest::runProgram(PLCBURN_EXE, {"--help"}).out;
    std::istringstream lines(help.substr(help.find("commands:\n")));
    std::vector<std::string> commands;
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && !line.empty()) {
        if (!line.starts_with("  ") || line[2] == ' ') continue;
        commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return commands;
}

// "write --" offers exactly the options write's help lists, never plcsim's (--pace) or another command's.
TEST(Completion, OptionsAreTheHelpsOptions) {
    TempDir dir;
    const std::vector<std::string> commands = helpCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "write"), commands.end()) << "the help's commands are read";
    for (const std::string& command : commands)
        EXPECT_EQ(complete(dir.path(), {command, "-"}), helpOptions(command)) << command;
    EXPECT_EQ(complete(dir.path(), {"write", "--p"}), Words({"--port"}));
}

// The man page as written for the roff reader: "\-" is a minus, "\fB" and the like change the font.
std::string plainRoff(std::string text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == '-') {
                plain += '-';
                ++i;
                continue;
            }
            if (text[i + 1] == 'f' && i + 2 < text.size()) {
                i += 2;
                continue;
            }
            if (text[i + 1] == 'e') {
                plain += '\\';
                ++i;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

// The tags of the .TP paragraphs in each section (.SH) and subsection (.SS) of a man page.
std::map<std::string, std::vector<std::string>> tagsBySection(const std::string& page) {
    std::map<std::string, std::vector<std::string>> tags;
    std::istringstream lines(page);
    std::string section;
    std::string subsection;
    bool tagNext = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".SH ")) {
            section = line.substr(4);
            subsection.clear();
        } else if (line.starts_with(".SS ")) {
            subsection = line.substr(4);
        } else if (line == ".TP") {
            tagNext = true;
            continue;
        } else if (tagNext) {
            if (line.starts_with(".B ")) line = line.substr(3);
            tags[subsection.empty() ? section : section + "/" + subsection].push_back(plainRoff(line));
        }
        tagNext = false;
    }
    return tags;
}

// The rows of a markdown table that starts with `header`: the first column, then the second.
std::vector<std::pair<std::string, std::string>> markdownTable(const std::string& page, const std::string& header) {
    std::vector<std::pair<std::string, std::string>> rows;
    const auto at = page.find(header);
    EXPECT_NE(at, std::string::npos) << header;
    if (at == std::string::npos) return rows;
    std::istringstream lines(page.substr(at));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // the rule under the header
    while (std::getline(lines, line) && line.starts_with("| ")) {
        const auto middle = line.find(" | ");
        rows.emplace_back(line.substr(2, middle - 2), line.substr(middle + 3, line.size() - middle - 5));
    }
    return rows;
}

// The man page names every command with its usage, every option of each command's help under that
// command, the exit statuses of the help and the command line page's table of the system's texts; no
// build folder.
TEST(ManPage, SaysWhatTheHelpAndTheCommandLinePageSay) {
    const std::string page = wpgtest::readText(PLCBURN_MAN_PAGE);
    ASSERT_FALSE(page.empty());
    const auto tags = tagsBySection(page);
    for (const std::string& command : helpCommands()) {
        Words named;
        for (const std::string& tag : tags.count("OPTIONS/" + command) ? tags.at("OPTIONS/" + command) : std::vector<std::string>{}) {
            std::istringstream words(tag);
            for (std::string word; words >> word && word.starts_with("-");) {
                if (word.ends_with(",")) word.pop_back();
                named.insert(word);
            }
        }
        EXPECT_EQ(named, helpOptions(command)) << command;
        const auto& commands = tags.at("COMMANDS");
        EXPECT_NE(std::find_if(commands.begin(), commands.end(),
                               [&](const std::string& tag) { return tag.starts_with(command + " ") || tag == command; }),
                  commands.end())
            << command;
    }

    const std::string help = wpgtest::runProgram(PLCBURN_EXE, {"--help"}).out;
    std::istringstream statusLines(help.substr(help.find("exit status:\n")));
    std::vector<std::string> statuses;
    std::string line;
    std::getline(statusLines, line);
    while (std::getline(statusLines, line) && !line.empty()) {
        std::istringstream words(line);
        std::string code;
        words >> code;
        statuses.push_back(code);
    }
    EXPECT_EQ(tags.at("EXIT STATUS"), statuses);

    const std::string commandLinePage = wpgtest::readText(std::string(PLCBURN_SOURCE_DIR) + "/docs/command-line.md");
    std::vector<std::string> texts;
    // The page writes each text as code, so that <SFC> and <N> are not taken for HTML tags.
    for (const auto& row : markdownTable(commandLinePage, "| text | meaning |")) {
        const std::string& cell = row.first;
        const bool code = cell.size() >= 2 && cell.front() == '`' && cell.back() == '`';
        texts.push_back(code ? cell.substr(1, cell.size() - 2) : cell);
    }
    EXPECT_EQ(tags.at("DIAGNOSTICS"), texts);
    for (const char* text : {"烧写完成!共N!", "烧写中...100%...R"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;

    EXPECT_NE(tags.at("ENVIRONMENT"), std::vector<std::string>{});
    EXPECT_EQ(tags.at("ENVIRONMENT").front(), "PLCBURN_PORT");
    EXPECT_EQ(page.find(PLCBURN_BINARY_DIR), std::string::npos) << "a build folder in the man page";
    EXPECT_EQ(page.find(PLCBURN_SOURCE_DIR), std::string::npos) << "a source folder in the man page";
}

// The command line page's synopsis of each command names every option its help lists (by either name).
TEST(CommandLinePage, SynopsisNamesEveryOptionOfTheHelp) {
    const std::string page = wpgtest::readText(std::string(PLCBURN_SOURCE_DIR) + "/docs/command-line.md");
    const auto from = page.find("\n    plcburn list ");
    ASSERT_NE(from, std::string::npos);
    const std::string block = page.substr(from, page.find("\n\n", from + 1) - from);
    for (const std::string& command : helpCommands()) {
        const auto start = block.find("\n    plcburn " + command + " ");
        ASSERT_NE(start, std::string::npos) << command;
        const auto end = block.find("\n    plcburn ", start + 1);
        const std::string synopsis = block.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::istringstream lines(wpgtest::runProgram(PLCBURN_EXE, {command, "--help"}).out);
        for (std::string line; std::getline(lines, line);) {
            const auto first = line.find_first_not_of(' ');
            if (first == std::string::npos || first >= 24 || line[first] != '-') continue;
            std::istringstream words(line);
            Words names;
            for (std::string word; words >> word && word.starts_with("-");) {
                if (word.ends_with(",")) word.pop_back();
                names.insert(word);
            }
            if (names.count("--help")) continue;
            const bool named = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                const auto at = synopsis.find(name);
                return at != std::string::npos &&
                       (at + name.size() == synopsis.size() || std::string(" ]|=)\n").find(synopsis[at + name.size()]) != std::string::npos);
            });
            EXPECT_TRUE(named) << command << " " << *names.rbegin() << " is missing from the page's synopsis:\n" << synopsis;
        }
    }
}

}  // namespace
