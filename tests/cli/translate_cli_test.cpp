// plcburn translate, run as a program: the item dump of the examples against their expected files, the
// image bytes, the settings file, refusals and exit codes. The expected files are rewritten only by the
// rebase-goldens target, never by a test run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>

#include "support/program_source.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using wpgtest::readText;
using wpgtest::TempDir;

using CliResult = wpgtest::ProgramRun;

CliResult plcburn(const std::vector<std::string>& args) { return wpgtest::runProgram(PLCBURN_EXE, args); }

std::string program(const TempDir& dir, const std::string& source, const char* name = "p.wpg") {
    const auto compiled = wpgtest::compileSource(source);
    EXPECT_TRUE(compiled.ok()) << compiled.error;
    return dir.write(name, compiled.bytes);
}

std::string settingsFile(const TempDir& dir, const std::string& text, const char* name = "plc_sys.ini") {
    return dir.write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The lines "<index> <code> <arg>" of an item dump, as the bytes the download would send.
std::vector<std::uint8_t> bytesOfDump(const std::string& dump) {
    std::vector<std::uint8_t> bytes;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("count")) break;
        std::istringstream fields(line);
        unsigned index = 0, code = 0, arg = 0;
        fields >> index >> code >> arg;
        for (const unsigned word : {code, arg}) {
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
    }
    return bytes;
}

TEST(PlcburnTranslate, ExamplesDumpTheirExpectedImage) {
    const fs::path examples = fs::path(PLCBURN_SOURCE_DIR) / "examples";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".wpg") continue;
        const CliResult run = plcburn({"translate", entry.path().string(), "--items"});
        EXPECT_EQ(run.exitCode, 0) << entry.path() << run.err;
        EXPECT_EQ(run.err, "") << entry.path();
        auto expectedPath = entry.path();
        expectedPath.replace_extension(".items");
        ++checked;
        ASSERT_TRUE(fs::exists(expectedPath)) << expectedPath << " missing; build the rebase-goldens target";
        EXPECT_EQ(run.out, readText(expectedPath)) << entry.path();
    }
    EXPECT_GT(checked, 0);
}

TEST(PlcburnTranslate, SummaryAndImageFile) {
    TempDir dir;
    const std::string blink = std::string(PLCBURN_SOURCE_DIR) + "/examples/blink.wpg";
    const CliResult summary = plcburn({"translate", blink});
    EXPECT_EQ(summary.exitCode, 0);
    EXPECT_EQ(summary.out, "file: blink.wpg\nmodel: VQT一体机/ZDK通用PLC系列\nitems: 28 (112 bytes)\nunsupported: 0\n");
    EXPECT_EQ(summary.err, "");

    const auto image = dir.path() / "image.bin";
    const CliResult written = plcburn({"translate", "-o", image.string(), blink, "--items"});
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_EQ(wpgtest::readFile(image), bytesOfDump(written.out));
    EXPECT_EQ(wpgtest::readFile(image).size(), 28u * 4);

    const auto quietImage = dir.path() / "quiet.bin";
    const CliResult quiet = plcburn({"translate", "-q", blink, "--output=" + quietImage.string()});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.out + quiet.err, "") << "the image is the result";
    EXPECT_EQ(wpgtest::readFile(quietImage), wpgtest::readFile(image));

    const CliResult unwritable = plcburn({"translate", blink, "-o", (dir.path() / "no" / "x.bin").string()});
    EXPECT_EQ(unwritable.exitCode, 5);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos);
}

// The header items a settings file gives: item 1 the model, 4 port 1's protocol and baud, 6 the
// high-speed words, 7 the extension ports.
TEST(PlcburnTranslate, TakesThePlcSetUpFromTheSettingsFile) {
    TempDir dir;
    const std::string wpg = program(dir, "END");
    struct Case {
        const char* name;
        const char* ini;
        std::vector<std::string> headerLines;
        std::vector<std::string> extra = {};
    };
    const Case cases[] = {
        {"noSettings", nullptr, {"1 129 0", "4 1 9", "6 0 0", "7 2706 2706"}},
        {"firstModelHoldsOutputsAtNotUsed", "[sysset]\r\nplc_model=0\r\nm_hs_in=2\r\nm_hs_out=3\r\nm_hs_out2=2\r\n",
         {"1 65 0", "6 2 0"}},
        {"secondModelKeepsThem", "[sysset]\r\nm_hs_out=3\r\nm_hs_out2=2\r\nuart_bps=3\r\nuart2_mode=1\r\n",
         {"1 129 0", "4 1 3", "6 0 35", "7 2705 2706"}},  // ext 1 master: protocol list refilled at 0
        // The model rule is the window's, whoever chooses the model.
        {"modelFromTheCommandLine", "[sysset]\r\nm_hs_out=3\r\nm_hs_out2=2\r\n", {"1 65 0", "6 0 0"}, {"--model", "0"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"translate", wpg, "--items"};
        if (c.ini != nullptr) {
            args.push_back("--settings");
            args.push_back(settingsFile(dir, c.ini));
        }
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult run = plcburn(args);
        EXPECT_EQ(run.exitCode, 0) << c.name << run.err;
        for (const auto& line : c.headerLines)
            EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << c.name << ": " << line << "\n" << run.out;
    }
}

// A write would refuse a model the list does not have, so translate refuses it too.
TEST(PlcburnTranslate, ModelWithoutSelectionIsRefusedAsAWriteWouldBe) {
    TempDir dir;
    const CliResult run = plcburn({"translate", program(dir, "END"), "--items", "--settings",
                                   settingsFile(dir, "[sysset]\r\nplc_model=5\r\n")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "请选择PLC型号!\n");
}

// No output may replace an input, whatever name it goes by; a refused output leaves the input whole.
TEST(PlcburnTranslate, OutputThatIsAnInputIsRefused) {
    TempDir dir;
    const std::string wpg = program(dir, "LD X0\nEND");
    const std::string ini = settingsFile(dir, "[sysset]\r\nplc_model=0\r\n");
    const auto before = wpgtest::readFile(wpg);
    const auto link = dir.path() / "alias.wpg";
    std::filesystem::create_symlink(wpg, link);
    for (const std::string& output : {wpg, link.string(), ini}) {
        const CliResult run = plcburn({"translate", wpg, "--settings", ini, "-o", output});
        EXPECT_EQ(run.exitCode, 5) << output;
        EXPECT_NE(run.err.find("is also an input"), std::string::npos) << output;
    }
    EXPECT_EQ(wpgtest::readFile(wpg), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".wpg."), std::string::npos) << "a temporary file was left behind";
}

// The value of a member of a one-line JSON object, without its quotes; empty when it is missing.
std::string jsonMember(const std::string& json, const std::string& key) {
    const std::regex member("\"" + key + "\":(\"([^\"]*)\"|([-0-9.]+))");
    std::smatch match;
    if (!std::regex_search(json, match, member)) return {};
    return match[2].matched ? match[2].str() : match[3].str();
}

// The image's fingerprint is the SHA-256 of exactly the bytes -o writes.
TEST(PlcburnTranslate, JsonCarriesTheOutcomeAndTheImagesFingerprint) {
    TempDir dir;
    const std::string blink = std::string(PLCBURN_SOURCE_DIR) + "/examples/blink.wpg";
    const CliResult json = plcburn({"translate", blink, "--json"});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.out.starts_with("{") && json.out.ends_with("}\n")) << json.out;
    EXPECT_EQ(jsonMember(json.out, "outcome"), "ready");
    EXPECT_EQ(jsonMember(json.out, "items"), "28");
    const auto image = (dir.path() / "image.bin").string();
    ASSERT_EQ(plcburn({"translate", blink, "-o", image}).exitCode, 0);
    const CliResult sum = wpgtest::runProgram("/usr/bin/sha256sum", {image});
    EXPECT_EQ(sum.out.substr(0, 64), jsonMember(json.out, "sha256"));
    const CliResult verbose = plcburn({"translate", blink, "-v"});
    EXPECT_NE(verbose.err.find("plcburn: image sha256 " + sum.out.substr(0, 64) + "\n"), std::string::npos)
        << verbose.err;

    const CliResult refused = plcburn({"translate", program(dir, "mode 80000000"), "--json"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(jsonMember(refused.out, "outcome"), "refused");
    EXPECT_EQ(jsonMember(refused.out, "exit_status"), "1");
    EXPECT_EQ(jsonMember(refused.out, "sha256"), "");
}

// A settings file that is there but cannot be read, or a named one that is not there, is refused with its
// reason by every command that reads the PLC set-up (exit 1): a first start's set-up is never burnt in
// place of the one the file holds. A name without ".ini" is a usage error.
TEST(PlcburnSettings, EveryCommandRefusesASettingsFileItCannotRead) {
    TempDir dir;
    const std::string wpg = program(dir, "END");
    struct File {
        const char* name;
        void (*make)(const fs::path& file);
        const char* reason;
    };
    const File files[] = {
        {"none.ini", [](const fs::path&) {}, "No such file or directory"},
        {"big.ini",
         [](const fs::path& file) {
             std::string text = "[sysset]\r\nplc_model=0\r\npad=";
             text.resize((std::size_t{1} << 20) + 1, 'x');
             std::ofstream(file, std::ios::binary) << text;
         },
         "larger than 1 MiB, more than any settings file"},
        {"folder.ini", [](const fs::path& file) { fs::create_directory(file); }, "Is a directory"},
        // The kernel answers a read of a process's memory at address 0 with an I/O error.
        {"mem.ini", [](const fs::path& file) { fs::create_symlink("/proc/self/mem", file); }, "Input/output error"},
        {"locked.ini",
         [](const fs::path& file) {
             std::ofstream(file, std::ios::binary) << "[sysset]\r\n";
             fs::permissions(file, fs::perms::none);
         },
         "Permission denied"},
    };
    const std::vector<std::vector<std::string>> commands = {
        {"translate", wpg},
        {"write", wpg, "--port", "/dev/plcburn-test-none", "--yes"},
        {"run", "--port", "/dev/plcburn-test-none"},
        {"addr", "D0"},
    };
    for (const File& file : files) {
        if (std::string_view(file.reason) == "Permission denied" && geteuid() == 0) continue;  // root reads all
        const fs::path path = dir.path() / file.name;
        file.make(path);
        for (std::vector<std::string> args : commands) {
            const std::string command = args[0];
            args.insert(args.end(), {"--settings", path.string()});
            const CliResult run = plcburn(args);
            EXPECT_EQ(run.exitCode, 1) << command << " " << file.name << ": " << run.err;
            EXPECT_EQ(run.out, "") << command << " " << file.name;
            EXPECT_TRUE(run.err.starts_with("plcburn " + command + ": cannot read the settings file " + path.string() +
                                            ": " + file.reason + "\n"))
                << command << " " << file.name << ": " << run.err;
        }
    }

    const CliResult wrongName = plcburn({"translate", wpg, "--settings", settingsFile(dir, "[sysset]\r\n", "plc_sys.txt")});
    EXPECT_EQ(wrongName.exitCode, 2);
    EXPECT_NE(wrongName.err.find("*.ini"), std::string::npos);
}

// Sets an environment variable for one test (plcburn inherits it) and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old) setenv(m_name, m_old->c_str(), 1);
        else unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// Without --settings the commands read the window's own file: beside a copy of plcburn that the user
// owns, else in the user's configuration folder, as the window does. --help names it; a first start
// (no file) takes the defaults, and a file there that cannot be read is refused as a named one is.
TEST(PlcburnSettings, TheWindowsFileIsBesideACopyTheUserOwnsElseInTheConfigFolder) {
    TempDir dir;
    const std::string wpg = program(dir, "END");
    const fs::path bin = dir.path() / "bin";
    fs::create_directory(bin);
    fs::copy_file(PLCBURN_EXE, bin / "plcburn");
    const std::string copy = (bin / "plcburn").string();
    const fs::path config = dir.path() / "config";
    const ScopedEnv xdg("XDG_CONFIG_HOME", config.string());
    const fs::path beside = bin / "plc_sys.ini";

    EXPECT_NE(wpgtest::runProgram(copy, {"--help"}).out.find("\n  " + beside.string() + "\n"), std::string::npos);
    EXPECT_EQ(wpgtest::runProgram(copy, {"translate", wpg}).exitCode, 0) << "a first start";
    std::string big = "[sysset]\r\npad=";
    big.resize((std::size_t{1} << 20) + 1, 'x');
    std::ofstream(beside, std::ios::binary) << big;
    const CliResult refused = wpgtest::runProgram(copy, {"translate", wpg});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "plcburn translate: cannot read the window's settings file " + beside.string() +
                               ": larger than 1 MiB, more than any settings file\n(--settings INI names another)\n");
    EXPECT_EQ(fs::file_size(beside), big.size());

    if (geteuid() != 0) GTEST_SKIP() << "handing the folder to another user takes root";
    fs::permissions(bin, fs::perms::all);
    ASSERT_EQ(chown(bin.c_str(), 65534, 65534), 0);  // nobody's, though anyone may write there
    const fs::path inConfig = config / "plcburn" / "plc_sys.ini";
    EXPECT_NE(wpgtest::runProgram(copy, {"--help"}).out.find("\n  " + inConfig.string() + "\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(config)) << "naming the file makes no folder";
    EXPECT_EQ(wpgtest::runProgram(copy, {"translate", wpg}).exitCode, 0) << "the file beside it is not read";
}

TEST(PlcburnTranslate, RefusalsExitOneWithTheReason) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string source;
        std::string err;     // the system's texts
        std::string reason;  // then the English line, after the path
    };
    std::string smov = "SMOV";
    for (int i = 0; i < 8; ++i) smov += " ~V0";
    const Case cases[] = {
        {"noEnd", "LD X0\nOUT Y0", "程序缺少END指令\n", " is damaged: the program ends without END.\n"},
        {"signature", "signature 40 00 23 01\nEND", "PLC文件错误,请确认PLC文件\n",
         " is not a ladder program: its header's signature is not a ladder program's.\n"},
        {"tooManyEntries", "LD X0\n" + smov + " D0 K1 K2 D1 K3\nEND", "指令操作数超过12个\nline 2: SMOV: refused here\n",
         " has an instruction with more than 12 entries (its line is above).\n"},
        {"sfc", "mode 80000000\nEND", "请将<SFC>格式的文件转换成梯形图模式再打开!\n文件打开错误,请确认文件!\n",
         " is an SFC program: convert it to ladder form in the ladder editor and save it again.\n"},
    };
    for (const auto& c : cases) {
        const auto image = dir.path() / (std::string(c.name) + ".bin");
        const std::string wpg = program(dir, c.source);
        const CliResult run = plcburn({"translate", wpg, "--items", "-o", image.string()});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_EQ(run.err, c.err + "plcburn: refused: " + wpg + c.reason) << c.name;
        EXPECT_FALSE(fs::exists(image)) << c.name;
    }
}

TEST(PlcburnTranslate, UnsupportedInstructionsExitThreeAndAreListed) {
    TempDir dir;
    const std::string wpg = program(dir, "LD X0\nSFTR X0 M0 K16 K1\nNEG D0\nMOV K1\nORB\nIRETP\nEND");
    const auto image = dir.path() / "image.bin";
    const CliResult run = plcburn({"translate", wpg, "--items", "-o", image.string()});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.out.ends_with("20 162 0\n21 0 0\ncount 22 unsupported 4\n")) << run.out;
    EXPECT_EQ(run.err,
              "文件中有<4>个不支持的指令,请修改后再上传\n"
              "line 2: SFTR: no translation\n"
              "line 3: NEG: translated, but the PLC cannot run it\n"
              "line 4: MOV: interrupted by the next instruction\n"
              "line 5: IRETP: no translation\n");
    EXPECT_FALSE(fs::exists(image)) << "no image file for a program that may not be written";

    const CliResult summary = plcburn({"translate", wpg});
    EXPECT_EQ(summary.exitCode, 3);
    EXPECT_NE(summary.out.find("unsupported: 4\n"), std::string::npos);
}

// Each usage error says what was wrong, then the usage line.
TEST(PlcburnTranslate, UsageErrorsExitTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {{"translate"}, "plcburn translate: the program FILE is missing"},
        {{"translate", "a.wpg", "b.wpg"}, "plcburn translate: unexpected argument 'b.wpg'"},
        {{"translate", "a.wpg", "--settings"}, "plcburn translate: --settings needs a value"},
        {{"translate", "a.wpg", "-o"}, "plcburn translate: -o needs a value"},
        {{"translate", "a.wpg", "--bogus"}, "plcburn translate: unknown option --bogus"},
        {{"translate", "a.wpg", "--output=x.bin", "--item"}, "plcburn translate: unknown option --item; did you mean --items?"},
        {{"translate", "a.wpg", "--port", "/dev/ttyUSB0"}, "plcburn translate: this command does not take --port"},
        {{"translate", "a.wpg", "--model", "2"}, "plcburn translate: --model takes 0 or 1"},
        {{"translate", "a.wpg", "--items", "--json"}, "plcburn translate: give --items or --json, not both"},
    };
    for (const auto& c : cases) {
        const CliResult run = plcburn(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.back();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("\nusage: plcburn translate FILE [options]\n"), std::string::npos) << run.err;
        EXPECT_TRUE(run.err.starts_with(c.reason)) << run.err;
    }
    EXPECT_NE(plcburn({"--help"}).out.find("translate FILE"), std::string::npos);
}

}  // namespace
