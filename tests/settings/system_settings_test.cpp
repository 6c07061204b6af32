/*
 * Checks that the system settings round-trip through plc_sys.ini in a fresh temporary folder,
 * using saveSettings, readSettings and loadSettings. A missing file is a first start, and the
 * defaults must match it byte for byte. The parameterised cases write raw file bytes, then apply
 * only the expected differences to the defaults before comparing. Further cases cover texts
 * outside GBK, moving a refused file aside as a backup, and a folder that cannot be written.
 */
#include "settings/system_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/first_start_settings.h"

namespace settings {
namespace {

using wpgtest::TempDir;

// Copies each char as one byte, so escaped GBK bytes in a test string reach the disk unchanged.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The trailing slash matters because the settings functions append the file name straight to the
// folder, as backupPath shows.
std::string folderOf(const TempDir& dir) { return dir.path().string() + "/"; }

using wpgtest::kFirstStartFile;

TEST(SystemSettings, DefaultsAreThoseOfAFirstStart) {
    const SystemSettings defaults = defaultSettings();
    EXPECT_EQ(defaults.positions, plc::defaultPositions());
    EXPECT_EQ(defaults.comId, 0);
    EXPECT_EQ(defaults.filePath, "");
    EXPECT_EQ(defaults.fileInfo, "未打开文件!");
    EXPECT_EQ(defaults.comPort, "");

    TempDir dir;
    // With no file, readSettings reports nothing was read, while loadSettings falls back to the
    // defaults.
    EXPECT_EQ(readSettings(folderOf(dir)), std::nullopt);
    EXPECT_EQ(loadSettings(folderOf(dir)), defaults);
}

TEST(SystemSettings, SavedFirstStartReadsLineByLine) {
    TempDir dir;
    ASSERT_TRUE(saveSettings(folderOf(dir), defaultSettings()));
    // A byte comparison pins the key order, the CRLF endings and the GBK encoding of the default
    // file_info.
    EXPECT_EQ(wpgtest::readFile(dir.path() / "plc_sys.ini"), bytesOf(kFirstStartFile));
}

TEST(SystemSettings, RoundTripsEveryKey) {
    TempDir dir;
    SystemSettings values = defaultSettings();
    values.positions = {0, {{{1, 2, 12, 255}, {1, 0, 0, 0}, {0, 1, 3, 7}}}, 4, 3, 2};
    values.comId = 8;
    values.filePath = "/home/操作员/程序 1.wpg";
    values.fileInfo = "文件名:a.wpg 文件大小:1234 代码量:56";
    values.comPort = "/dev/ttyUSB0";
    ASSERT_TRUE(saveSettings(folderOf(dir), values));
    EXPECT_EQ(readSettings(folderOf(dir)), values);

    // Saving rewrites the whole file.
    ASSERT_TRUE(saveSettings(folderOf(dir), defaultSettings()));
    // If any key from the first save survived, this read would differ from the defaults.
    EXPECT_EQ(readSettings(folderOf(dir)), defaultSettings());
}

// A path or file name with a character that GBK lacks must not cost the file its lines.
TEST(SystemSettings, TextsBeyondGbkRoundTrip) {
    TempDir dir;
    SystemSettings values = defaultSettings();
    values.filePath = "/home/u/\U0001F600/\u01f9.wpg";
    values.fileInfo = "文件名:\U0001F600.wpg 文件大小:1 代码量:18";
    ASSERT_TRUE(saveSettings(folderOf(dir), values));
    EXPECT_EQ(readSettings(folderOf(dir)), values);
}

struct ReadCase {
    const char* name;
    const char* file;
    void (*expect)(SystemSettings&);  // applies the expected changes to the defaults
};

// Lets gtest name each parameter by its case name instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadSettings : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadSettings, AppliesWhatTheWindowWouldShow) {
    TempDir dir;
    dir.write("plc_sys.ini", bytesOf(GetParam().file));
    SystemSettings expected = defaultSettings();
    // Each case's lambda edits only what its file changes, so everything else must stay at its
    // default.
    GetParam().expect(expected);
    EXPECT_EQ(readSettings(folderOf(dir)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadSettings,
    ::testing::Values(
        ReadCase{"onlyTheSectionLine", "[sysset]\r\n", [](SystemSettings&) {}},
        ReadCase{"modelTheListLacks", "[sysset]\r\nplc_model=5\r\n",
                 [](SystemSettings& s) { s.positions.model = plc::kNoSelection; }},
        ReadCase{"noSelectionStaysNoSelection", "[sysset]\r\nuart_bps=-1\r\nm_hs_out2=3\r\ncom_id=9\r\n",
                 [](SystemSettings& s) {
                     // A stored -1 reads back as no selection rather than being clamped.
                     s.positions.ports[plc::kPort1].baud = plc::kNoSelection;
                     s.positions.highSpeedOutput1 = 3;  // its key is part of "m_hs_out2"
                     // The "m_hs_out2=3" line feeds both output keys, yet only the first keeps the
                     // 3.
                     s.positions.highSpeedOutput2 = plc::kNoSelection;
                     s.comId = plc::kNoSelection;
                 }},
        ReadCase{"hsOut2BeforeHsOut", "[sysset]\r\nm_hs_out2=2\r\nm_hs_out=1\r\n",
                 [](SystemSettings& s) {
                     // "m_hs_out" is found inside the earlier "m_hs_out2" line, so the later
                     // "m_hs_out=1" is never reached and both outputs read 2.
                     s.positions.highSpeedOutput1 = 2;
                     s.positions.highSpeedOutput2 = 2;
                 }},
        // A mode key refills the protocol list for that mode and selects its first entry.
        ReadCase{"modeWithoutProtocol", "[sysset]\r\nuart_mode=0\r\nuart2_mode=1\r\n",
                 [](SystemSettings& s) {
                     // Port 1 names only its mode, so its protocol becomes the first entry of that
                     // mode's list.
                     s.positions.ports[plc::kPort1].protocol = 0;
                     s.positions.ports[plc::kExt1].mode = 1;
                     s.positions.ports[plc::kExt1].protocol = 0;
                 }},
        ReadCase{"protocolListLengthFollowsTheMode", "[sysset]\r\nuart_con=2\r\nuart2_mode=1\r\nuart2_con=2\r\n",
                 [](SystemSettings& s) {
                     s.positions.ports[plc::kPort1].protocol = plc::kNoSelection;  // the slave list has two entries
                     s.positions.ports[plc::kExt1].mode = 1;
                     // The list for mode 1 reaches position 2, so the saved protocol is kept.
                     s.positions.ports[plc::kExt1].protocol = 2;
                 }},
        ReadCase{"modeTheListLacksStillRefills", "[sysset]\r\nuart3_mode=7\r\nuart3_con=2\r\n",
                 [](SystemSettings& s) {
                     // Mode 7 is unknown, so the mode shows no selection, yet the protocol list is
                     // still refilled and accepts 2.
                     s.positions.ports[plc::kExt2].mode = plc::kNoSelection;
                     s.positions.ports[plc::kExt2].protocol = 2;
                 }},
        ReadCase{"pathWithBracketIsNotReadBack", "[sysset]\r\nfile_path=D:\\[old]\\a.wpg\r\nuart_id=255\r\n",
                 [](SystemSettings& s) { s.positions.ports[plc::kPort1].station = 255; }},
        ReadCase{"blanksAndOtherCase", "[sysset]\r\nuart_bps=  3 \r\nUART_ID=5\r\nfile_info= x \r\n",
                 [](SystemSettings& s) {
                     // Blanks around a number are skipped. "UART_ID" does not match, since keys
                     // are case-sensitive, so the station stays at its default.
                     s.positions.ports[plc::kPort1].baud = 3;
                     // Text values lose their surrounding blanks too.
                     s.fileInfo = "x";
                 }},
        // com_port is no key of the older files; com_id and com_port never find each other's line.
        ReadCase{"comPortMissing", "[sysset]\r\ncom_id=2\r\n", [](SystemSettings& s) { s.comId = 2; }},
        ReadCase{"comPortFirst", "[sysset]\r\ncom_port=/dev/ttyS1\r\ncom_id=3\r\nplc_model=0\r\nfile_path=/a.wpg\r\n",
                 [](SystemSettings& s) {
                     // "com_id" is not part of "com_port" and "com_port" is not part of "com_id",
                     // so line order cannot mix the two up.
                     s.comPort = "/dev/ttyS1";
                     s.comId = 3;
                     s.positions.model = 0;
                     s.filePath = "/a.wpg";
                 }},
        ReadCase{"comPortAlone", "[sysset]\r\ncom_port=  /dev/ttyUSB0 \r\n",
                 [](SystemSettings& s) { s.comPort = "/dev/ttyUSB0"; }},
        ReadCase{"notANumberReadsAsZero", "[sysset]\r\nplc_model=abc\r\n",
                 [](SystemSettings& s) { s.positions.model = 0; }}));

// A refused file goes aside under its own name + ".bak", and never onto a backup that is there.
TEST(SystemSettings, KeepAsBackupNeverReplacesABackup) {
    TempDir dir;
    const std::string folder = folderOf(dir);
    EXPECT_EQ(backupPath(folder), folder + "plc_sys.ini.bak");
    EXPECT_FALSE(keepAsBackup(folder)) << "nothing to keep";
    dir.write("plc_sys.ini", {'n', 'e', 'w'});
    dir.write("plc_sys.ini.bak", {'o', 'l', 'd'});
    // When a backup already exists, nothing moves: the call fails and both files keep their
    // contents.
    EXPECT_FALSE(keepAsBackup(folder));
    EXPECT_EQ(wpgtest::readText(dir.path() / "plc_sys.ini"), "new");
    EXPECT_EQ(wpgtest::readText(dir.path() / "plc_sys.ini.bak"), "old");
    std::filesystem::remove(dir.path() / "plc_sys.ini.bak");
    // The file is moved rather than copied: the original is gone and the backup holds its bytes.
    EXPECT_TRUE(keepAsBackup(folder));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "plc_sys.ini"));
    EXPECT_EQ(wpgtest::readText(dir.path() / "plc_sys.ini.bak"), "new");
}

TEST(SystemSettings, UnwritableFolderSavesNothing) {
    TempDir dir;
    // A folder that does not exist makes the save report failure.
    EXPECT_FALSE(saveSettings(folderOf(dir) + "missing/", defaultSettings()));
}

}  // namespace
}  // namespace settings
