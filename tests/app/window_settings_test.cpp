// The window's start-up on a settings file that it will not read: what it shows, and that the file
// outlives the start.
#include <QComboBox>
#include <QLabel>

#include <filesystem>

#include "settings/system_settings.h"
#include "window_fixture.h"

namespace apptest {
namespace {

namespace ctl = dialogs::ctl;
namespace fs = std::filesystem;

// A settings file over 1 MiB holds a set-up like any other; the window does not read it, but neither
// does it write over it: the defaults show, the information line says why (no box stops the start), and
// the first choice keeps the file as plc_sys.ini.bak before saving.
TEST_F(WindowTest, ASettingsFileOverOneMebibyteIsKeptAndMovedAsideAtTheFirstChoice) {
    std::string text = "[sysset]\r\nplc_model=0\r\nuart_bps=3\r\nfile_path=/w/p.wpg\r\npad=";
    text.resize((std::size_t{1} << 20) + 1, 'x');
    writeSettings(text);
    const std::vector<std::uint8_t> before = wpgtest::readFile(settingsPath());
    const fs::path backup = settingsPath() + ".bak";

    startWindow();
    EXPECT_EQ(find<QComboBox>(ctl::kModelList)->currentIndex(), 1) << "the defaults";
    EXPECT_EQ(find<QComboBox>(ctl::kPort1Baud)->currentIndex(), 9);
    const QLabel* info = find<QLabel>(ctl::kInfoLine);
    EXPECT_TRUE(info->text().startsWith("plc_sys.ini not read (larger than 1 MiB")) << info->text().toStdString();
    EXPECT_TRUE(info->toolTip().contains(QString::fromStdString(backup.string()))) << "the whole text at hand";
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(wpgtest::readFile(settingsPath()) == before) << "start-up writes nothing";
    EXPECT_FALSE(fs::exists(backup));

    find<QComboBox>(ctl::kPort1Baud)->setCurrentIndex(4);
    EXPECT_TRUE(fs::exists(backup) && wpgtest::readFile(backup) == before) << "moved aside, as it was";
    const auto saved = settings::readSettings(dir.path().string() + "/");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->positions.ports[plc::kPort1].baud, 4);
}

}  // namespace
}  // namespace apptest
