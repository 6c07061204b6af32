#include "settings/ini_file.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>

#include "settings/system_settings.h"
#include "support/temp_dir.h"

namespace settings {
namespace {

using wpgtest::TempDir;

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string folderOf(const TempDir& dir) { return dir.path().string() + "/"; }

// Opens `text` (GBK bytes as they stand on disk) for reading as t.ini in a fresh folder.
class IniReading : public ::testing::Test {
protected:
    void open(std::string_view text) {
        m_dir.write("t.ini", bytesOf(text));
        m_ini.SetFolder(folderOf(m_dir));
        m_ini.SetFileName("t");
        ASSERT_TRUE(m_ini.OpenForRead());
    }
    std::optional<std::string> string(std::string_view key, std::string_view section = "sysset") {
        std::string value = "unchanged";
        if (!m_ini.GetString(section, key, value)) {
            EXPECT_EQ(value, "unchanged") << "a failed read leaves the value";
            return std::nullopt;
        }
        return value;
    }

    TempDir m_dir;
    CIniFile m_ini;
};

TEST_F(IniReading, KeyMatchesAsPartOfTheKeyText) {
    open("[sysset]\r\nm_hs_out2=2\r\nm_hs_out=1\r\n");
    EXPECT_EQ(string("m_hs_out"), "2") << "the first line whose key contains the wanted key wins";
    EXPECT_EQ(string("m_hs_out2"), "2");
    EXPECT_EQ(string("hs_out2"), "2");
    EXPECT_EQ(string("M_HS_OUT"), std::nullopt) << "keys match case-sensitively";
}

TEST_F(IniReading, LineRules) {
    open("[sysset]\r\n"
         "file_path=C:\\a[1]\\p.wpg\r\n"  // contains "[": never matches
         "=orphan\r\n"                     // empty key part
         "no equals sign uart_id\r\n"
         "uart_bps=  3 \r\n"
         "uart_id=x=5\r\n"
         "[other]\r\n"
         "late=7\n"  // the search runs on past later sections; LF alone also ends a line
         "last=end");
    EXPECT_EQ(string("file_path"), std::nullopt);
    EXPECT_EQ(string("uart_bps"), "3");
    EXPECT_EQ(string("uart_id"), "x=5") << "the value is everything after the first '='";
    EXPECT_EQ(string("late"), "7");
    EXPECT_EQ(string("last"), "end");
    EXPECT_EQ(string("orphan"), std::nullopt);
    EXPECT_EQ(string("uart_bps", "missing"), std::nullopt);
}

TEST_F(IniReading, SectionMatchesAnywhereInALineAndKeysAreSearchedAfterIt) {
    open("before=1\r\nxx sysset yy\r\nafter=2\r\n");
    EXPECT_TRUE(m_ini.FindSection("sysset"));
    EXPECT_FALSE(m_ini.FindSection("nowhere"));
    EXPECT_EQ(string("after"), "2");
    EXPECT_EQ(string("before"), std::nullopt) << "keys before the section line are not seen";
}

// What one lookup of `key` in section "sysset" of a file holding `bytes` gives.
std::optional<std::string> lookUp(std::string_view bytes, std::string_view key) {
    TempDir dir;
    dir.write("t.ini", bytesOf(bytes));
    CIniFile ini;
    ini.SetFolder(folderOf(dir));
    ini.SetFileName("t");
    EXPECT_TRUE(ini.OpenForRead());
    std::string value;
    if (!ini.GetString("sysset", key, value)) return std::nullopt;
    return value;
}

struct LookUpCase {
    const char* why;
    std::string_view file;
    const char* key;
    std::optional<std::string> value;
};

// Sections, keys and the "[" rule are matched on the bytes on disk; only the value is decoded. In the
// file's code page the second byte of a character may be any ASCII byte from 0x40 up.
TEST(IniFileBytes, MatchBeforeDecoding) {
    const LookUpCase cases[] = {
        {"遊 ends in a \"[\" byte", "[sysset]\r\nfile_path=D:\\\xdf\x5b\\a.wpg\r\n", "file_path", std::nullopt},
        {"0x81 'u' is one character, yet the bytes hold the key", "[sysset]\r\n\x81uart_id=5\r\n", "uart_id", "5"},
        {"the bytes hold the section name", "\x81sysset\r\nuart_id=6\r\n", "uart_id", "6"},
        {"the value is decoded", "[sysset]\r\nfile_info=\xce\xb4\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe!\r\n", "file_info",
         "未打开文件!"},
    };
    for (const auto& c : cases) EXPECT_EQ(lookUp(c.file, c.key), c.value) << c.why;
}

// Codes that GBK lacks but the file may still hold: they read as what they are, and bytes that no
// character begins with read as U+FFFD, without hiding the rest of the line.
TEST(IniFileBytes, ValuesBeyondGbkAreRead) {
    const LookUpCase cases[] = {
        {"A8BF, FE50 and the user-defined AAA1", "[sysset]\r\nfile_info=\xa8\xbf\xfe\x50\xaa\xa1\r\n", "file_info",
         "\u01f9\u2e81\ue000"},
        {"four-byte codes", "[sysset]\r\nfile_path=/\x94\x39\xfc\x36.wpg\r\n", "file_path", "/\U0001F600.wpg"},
        {"0xFF and a lead byte without its second byte", "[sysset]\r\nfile_info=a\xffz\xce\r\n", "file_info",
         "a\ufffdz\ufffd"},
        {"GBK's single-byte euro", "[sysset]\r\nfile_info=\x80 5\r\n", "file_info", "\u20ac 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(lookUp(c.file, c.key), c.value) << c.why;
}

struct IntCase {
    const char* text;
    int value;
};

TEST_F(IniReading, IntegersStopAtTheFirstNonDigit) {
    open("[sysset]\r\na=12\r\nb=-1\r\nc=+7\r\nd=3x4\r\ne=x\r\nf=\r\ng= -5 \r\nh=99999999999\r\ni=-99999999999\r\n"
         "j=\t7\r\nk=\v\f\r 9\r\nl=\t+\t1\r\nm=\t99999999999\r\n");
    const std::pair<const char*, int> cases[] = {{"a", 12}, {"b", -1},        {"c", 7},         {"d", 3},
                                                 {"e", 0},  {"f", 0},         {"g", -5},        {"h", INT32_MAX},
                                                 {"i", INT32_MIN}, {"j", 7},  {"k", 9},         {"l", 0},
                                                 {"m", INT32_MAX}};
    for (const auto& [key, expected] : cases) {
        int value = 1234;
        EXPECT_TRUE(m_ini.GetInt("sysset", key, value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
    int value = 1234;
    EXPECT_FALSE(m_ini.GetInt("sysset", "zz", value));
    EXPECT_EQ(value, 1234);
}

// Leading white space is skipped as C's atoi skips it; the sign must come right before the digits.
TEST(IniFile, IntegerConversionSkipsLeadingWhiteSpace) {
    const std::pair<const char*, int> cases[] = {
        {" \t\n\v\f\r3", 3}, {"\n-12", -12}, {"- 5", 0}, {"\x85 3", 0}, {"\t\t-99999999999", INT32_MIN}};
    for (const auto& [text, value] : cases) EXPECT_EQ(parseIniInt(text), value) << text;
}

// A settings file is a few hundred bytes; anything over 1 MiB is not one and is not read at all.
TEST(IniFile, AFileOverOneMebibyteIsNotRead) {
    TempDir dir;
    std::string text = "[sysset]\r\nuart_id=3\r\npad=";
    text.resize(std::size_t{1} << 20, 'x');
    dir.write("plc_sys.ini", bytesOf(text));
    CIniFile ini;
    ini.SetFolder(folderOf(dir));
    ini.SetFileName("plc_sys");
    ASSERT_TRUE(ini.OpenForRead()) << "exactly 1 MiB";
    int value = 0;
    EXPECT_TRUE(ini.GetInt("sysset", "uart_id", value));
    EXPECT_EQ(value, 3);
    ini.Close();

    dir.write("plc_sys.ini", bytesOf(text + "x"));
    EXPECT_FALSE(ini.OpenForRead());
    EXPECT_EQ(ini.readFailure().problem, ReadProblem::TooLarge);
    EXPECT_FALSE(ini.GetInt("sysset", "uart_id", value));
}

// Only a missing file is a first start; everything else at the path is a file we refuse, and the user
// is told why in the system's words where it has them.
TEST(IniFile, OpenForReadSaysWhyItReadNothing) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
        ReadProblem problem;
        bool refused;
        const char* reason;
    };
    const Case cases[] = {
        {"a readable file", [](const fs::path& f) { wpgtest::writeText(f, ""); }, ReadProblem::None, false, ""},
        {"nothing there", [](const fs::path&) {}, ReadProblem::Missing, false, "No such file or directory"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, ReadProblem::NotAFile, true,
         "Is a directory"},
#if !defined(_WIN32)  // links, pipes, /proc and permission bits that a read obeys are POSIX's
        {"a dangling link", [](const fs::path& f) { fs::create_symlink("gone.ini", f); }, ReadProblem::Missing, false,
         "No such file or directory"},
        {"a pipe", [](const fs::path& f) { mkfifo(f.c_str(), 0600); }, ReadProblem::NotAFile, true,
         "not a regular file"},
        // The kernel answers a read of a process's memory at address 0 with an I/O error.
        {"a read that fails", [](const fs::path& f) { fs::create_symlink("/proc/self/mem", f); },
         ReadProblem::Unreadable, true, "Input/output error"},
        {"no read permission",
         [](const fs::path& f) {
             wpgtest::writeText(f, "");
             fs::permissions(f, fs::perms::none);
         },
         ReadProblem::Unreadable, true, "Permission denied"},
#endif
    };
    for (const Case& c : cases) {
        if (c.problem == ReadProblem::Unreadable && std::string_view(c.reason) == "Permission denied" &&
            wpgtest::permissionsIgnored())
            continue;  // root reads everything
        TempDir dir;
        c.make(dir.path() / "t.ini");
        CIniFile ini;
        ini.SetFolder(folderOf(dir));
        ini.SetFileName("t");
        EXPECT_EQ(ini.OpenForRead(), c.problem == ReadProblem::None) << c.what;
        EXPECT_EQ(ini.readFailure().problem, c.problem) << c.what;
        EXPECT_EQ(ini.readFailure().refused(), c.refused) << c.what;
        EXPECT_EQ(describeReadFailure(ini.readFailure()), c.reason) << c.what;
    }
    EXPECT_EQ(describeReadFailure({ReadProblem::TooLarge, 0}), "larger than 1 MiB, more than any settings file");
}

#if !defined(_WIN32)  // a full disk is /dev/full, which only POSIX has
// Stdio buffers the lines, so a full disk shows only when the file is closed.
TEST(IniFile, AWriteThatFailsMakesCloseFail) {
    TempDir dir;
    std::filesystem::create_symlink("/dev/full", dir.path() / "full.ini");
    CIniFile ini;
    ini.SetFolder(folderOf(dir));
    ini.SetFileName("full");
    ASSERT_TRUE(ini.OpenForWrite());
    ini.WriteSection("sysset");
    ini.WriteString("file_path", std::string(70000, 'p'));  // more than stdio buffers: this write fails
    EXPECT_FALSE(ini.Close());
}
#endif

TEST(IniFile, WritesGbkLinesWithCrLf) {
    TempDir dir;
    CIniFile ini;
    ini.SetFolder(folderOf(dir));
    ini.SetFileName("plc_sys");
    ASSERT_TRUE(ini.OpenForWrite());
    EXPECT_TRUE(ini.WriteSection("sysset"));
    EXPECT_TRUE(ini.WriteInt("uart_id", -1));
    EXPECT_TRUE(ini.WriteString("file_info", "未打开文件!"));
    EXPECT_TRUE(ini.WriteString("file_path", "/\U0001F600/\u01f9\u20ac.wpg")) << "characters GBK lacks are kept";
    EXPECT_TRUE(ini.Close());
    EXPECT_EQ(wpgtest::readFile(dir.path() / "plc_sys.ini"),
              bytesOf("[sysset]\r\nuart_id=-1\r\nfile_info=\xce\xb4\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe!\r\n"
                      "file_path=/\x94\x39\xfc\x36/\xa8\xbf\x80.wpg\r\n"));
}

TEST(IniFile, EveryOperationNeedsTheRightOpenFile) {
    TempDir dir;
    dir.write("t.ini", bytesOf("[sysset]\r\na=1\r\n"));
    CIniFile ini;
    ini.SetFolder(folderOf(dir));
    ini.SetFileName("t");
    std::string text;
    int value = 0;
    EXPECT_FALSE(ini.FindSection("sysset"));
    EXPECT_FALSE(ini.GetString("sysset", "a", text));
    EXPECT_FALSE(ini.WriteSection("sysset"));

    ASSERT_TRUE(ini.OpenForRead());
    EXPECT_FALSE(ini.WriteInt("a", 2)) << "a file open for reading takes no writes";
    EXPECT_TRUE(ini.GetInt("sysset", "a", value));
    EXPECT_TRUE(ini.Close());
    EXPECT_FALSE(ini.GetInt("sysset", "a", value)) << "closed";

    ini.SetFileName("missing");
    EXPECT_FALSE(ini.OpenForRead());
    ini.SetFolder(folderOf(dir) + "no/such/folder/");
    EXPECT_FALSE(ini.OpenForWrite());
}

}  // namespace
}  // namespace settings
