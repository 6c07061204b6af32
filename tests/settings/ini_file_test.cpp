#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include "settings/gbk.h"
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

TEST_F(IniReading, TextsAreDecodedFromGbk) {
    open("[sysset]\r\nfile_info=\xce\xb4\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe!\r\nbad=\x81\r\n");
    EXPECT_EQ(string("file_info"), "未打开文件!");
    EXPECT_EQ(string("bad"), std::nullopt) << "a line that is not GBK matches nothing";
}

struct IntCase {
    const char* text;
    int value;
};

TEST_F(IniReading, IntegersStopAtTheFirstNonDigit) {
    open("[sysset]\r\na=12\r\nb=-1\r\nc=+7\r\nd=3x4\r\ne=x\r\nf=\r\ng= -5 \r\nh=99999999999\r\ni=-99999999999\r\n");
    const std::pair<const char*, int> cases[] = {{"a", 12}, {"b", -1},        {"c", 7},
                                                 {"d", 3},  {"e", 0},         {"f", 0},
                                                 {"g", -5}, {"h", INT32_MAX}, {"i", INT32_MIN}};
    for (const auto& [key, expected] : cases) {
        int value = 1234;
        EXPECT_TRUE(m_ini.GetInt("sysset", key, value)) << key;
        EXPECT_EQ(value, expected) << key;
    }
    int value = 1234;
    EXPECT_FALSE(m_ini.GetInt("sysset", "zz", value));
    EXPECT_EQ(value, 1234);
}

TEST(IniFile, WritesGbkLinesWithCrLf) {
    TempDir dir;
    CIniFile ini;
    ini.SetFolder(folderOf(dir));
    ini.SetFileName("plc_sys");
    ASSERT_TRUE(ini.OpenForWrite());
    EXPECT_TRUE(ini.WriteSection("sysset"));
    EXPECT_TRUE(ini.WriteInt("uart_id", -1));
    EXPECT_TRUE(ini.WriteString("file_info", "未打开文件!"));
    EXPECT_FALSE(ini.WriteString("emoji", "\xF0\x9F\x98\x80")) << "no GBK form: nothing written";
    EXPECT_TRUE(ini.Close());
    EXPECT_EQ(wpgtest::readFile(dir.path() / "plc_sys.ini"),
              bytesOf("[sysset]\r\nuart_id=-1\r\nfile_info=\xce\xb4\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe!\r\n"));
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

TEST(Gbk, RoundTripsTheWindowTexts) {
    const auto bytes = utf8ToGbk("未打开文件!");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, "\xce\xb4\xb4\xf2\xbf\xaa\xce\xc4\xbc\xfe!");
    EXPECT_EQ(gbkToUtf8(*bytes), "未打开文件!");
    EXPECT_EQ(gbkToUtf8("\xce"), std::nullopt) << "a lead byte without its trail byte";
    EXPECT_EQ(utf8ToGbk("\xff"), std::nullopt);
}

}  // namespace
}  // namespace settings
