// A main window on a settings file in a fresh folder, with its boxes recorded, shown offscreen.
#pragma once

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dialogs/control_table.h"
#include "session/settings_place.h"
#include "app/user_dlg.h"
#include "recording_dialogs.h"
#include "support/temp_dir.h"

namespace apptest {

// The window's caption, which boxes without a caption of their own carry.
inline constexpr const char* kCaption = "VelmarPLC烧写程序 Ver 2.18";

// Every row of `rows` became one control of `window` and nothing else did: named by its id (plain
// controls by their place), placed in the window's dialog units, and a label shows its row's text
// unbroken in the window's font, except the labels `changing` whose text the window sets itself.
void expectBuiltFromTable(const QWidget& window, std::span<const dialogs::ControlRow> rows, const std::vector<int>& changing);

class WindowTest : public ::testing::Test {
protected:
    wpgtest::TempDir dir;
    RecordingDialogs dialogs;
    std::unique_ptr<session::SettingsFile> store;
    std::unique_ptr<app::CUSERDlg> window;

    std::string settingsPath() const { return (dir.path() / "plc_sys.ini").string(); }
    // Writes plc_sys.ini as the window would: GBK, from UTF-8 text.
    void writeSettings(const std::string& utf8);
    // A program file in the folder, compiled from a program source.
    std::string program(const std::string& source, const std::string& name = "p.wpg");

    // Starts the window on the folder's settings file and shows it.
    app::CUSERDlg& startWindow();

    // A control found the way anyone would look for it: by the name its id gives it.
    template <typename Widget>
    Widget* find(int id) const {
        auto* widget = window->findChild<Widget*>(QStringLiteral("ctl%1").arg(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }
};

}  // namespace apptest
