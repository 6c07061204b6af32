// plcburn-gui.exe, the window on Windows, under wine in a real X server with a window manager, driven by
// real key presses and clicks (xdotool) as a user drives it. Wine's windows are X windows but the
// controls inside them are not, so what the tests see comes from window_spy.exe, run in the same wine
// prefix: every visible window of the program with its controls' texts, states, places and the focus.
//
// Each test has its own X server, its own wine prefix (a copy of the shared one, hard links for the
// system's files and real copies of the registry, so that its wineserver speaks to this X server and
// its COM ports are its own) and its own copy of plcburn-gui.exe, beside which the window keeps
// plc_sys.ini. The Windows build runs these tests (tests/wingui/run_wingui.sh) with the paths of its
// programs in PLCBURN_WIN_GUI and PLCBURN_WIN_SPY; without them, or without wine, each test skips.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/message.h"
#include "session/session_view.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/x11_display.h"

namespace wingui {

using namespace std::chrono_literals;

inline constexpr const char* kCaption = "VelmarPLC烧写程序 Ver 2.18";
inline constexpr int kBoxTextId = 0xFFFF;  // the static that holds a message box's text
inline constexpr int kOkButton = 1;  // IDOK
inline constexpr int kFileNameBox = 0x47C;  // the open-file dialog's file name (cmb13)
inline constexpr auto kWindowLimit = 20s;  // a window or box to show, a key to take effect
inline constexpr auto kDownloadLimit = 90s;

// One control as the spy reports it.
struct Control {
    std::string handle;
    int id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false, enabled = false;
    int check = -1, selection = -1, count = -1;
    std::string kind;  // the window class
    std::string text;
};

// A combo box's dropped-down list as the spy reports it: the first entry in sight, each entry's height
// and the height of the client area in which they stand.
struct DroppedList {
    int top = -1, itemHeight = 0, count = 0, clientHeight = 0;
    int visibleEntries() const { return itemHeight > 0 ? clientHeight / itemHeight : 0; }
};

// One top-level window as the spy reports it.
struct Window {
    std::string handle;
    long pid = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int clientX = 0, clientY = 0;  // where the client area begins
    DroppedList list;              // for a dropped-down list (class ComboLBox)
    std::string owner;  // "0" for none
    int focus = -1;     // the id of the control with the focus; 0 the window itself, -1 none
    std::string kind;
    std::string caption;
    std::vector<Control> controls;

    const Control* control(int id) const;
    // The text of control `id`; empty when there is none.
    std::string text(int id) const;
};

// Everything visible of the program at one moment.
struct Screen {
    std::string foreground;
    std::vector<Window> windows;
    std::string raw;  // the spy's output, for failure messages

    // The main window: the caption and the listing box.
    const Window* main() const;
    // The message box in front; null when none shows.
    const Window* box() const;
    // The open-file dialog; null when none shows.
    const Window* openDialog() const;
};

Screen parseScreen(const std::string& spyOutput);

// A session view and message sink that keep what the Linux session shows: the rule both windows follow.
class SessionRecord : public session::SessionView {
public:
    std::vector<common::Message> boxes;
    std::vector<std::string> captions;  // each box's caption as shown
    std::string path, fileInfo, listing, info;

    void setPathText(std::string_view text) override { path = text; }
    void setFileInfo(std::string_view text) override { fileInfo = text; }
    void showListing(std::string_view text) override { listing = text; }
    void setInfoLine(std::string_view text) override { info = text; }
    void showProgress(int) override {}
    void hideProgress() override {}
    void setCommandButtonsEnabled(bool) override {}
    bool confirmPowerCycle(std::string_view) override { return true; }
    void show(const common::Message& message) override;
};

// The Windows name wine gives a file of the host: drive Z: is the root.
std::string winPath(const std::string& linuxPath);

class WinWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder of this test's plcburn-gui.exe, where it keeps plc_sys.ini.
    std::filesystem::path appFolder() const { return dir.path() / "app"; }
    std::string settingsBytes() const;
    void writeSettings(const std::string& utf8);
    std::string examples() const;
    std::string program(const std::string& source, const std::string& name);

    // Starts the window with these arguments and more of the environment (NAME=value); it shows when
    // waitForMain() returns.
    void startGui(const std::vector<std::string>& args = {}, const std::vector<std::string>& environment = {});
    const Window& waitForMain();
    // The window's process ends within the limit; its exit status.
    std::optional<int> waitForExit(std::chrono::milliseconds limit = kWindowLimit);

    Screen look() const;
    // Looks until `done` holds; a failure (with what was seen) after `limit`.
    Screen lookUntil(const std::function<bool(const Screen&)>& done, const std::string& what,
                     std::chrono::milliseconds limit = kWindowLimit);
    // The box with this text in front, with the keyboard.
    Window waitForBox(const std::string& text, std::chrono::milliseconds limit = kWindowLimit);
    void waitForNoBox(const std::string& text);
    // The main window in front with the keyboard, no box or dialog over it.
    void waitForMainInFront();

    static void key(const std::string& name);
    static void type(const std::string& text);
    // A click on the middle of a control, or at a fraction of its width.
    static void click(const Control& control, double across = 0.5);
    void clickControl(int id, double across = 0.5);
    // Chooses an entry of a drop-down list of the main window as a user does: a click opens it, a click
    // on the entry chooses it.
    void chooseFromList(int id, int entry);
    // The same for a drop-down list of any window; the mouse wheel brings an entry out of sight into it.
    void chooseEntry(const Control& list, int entry);

    // A wine program in this test's prefix: a Windows program of the build, or wine's own tools.
    wpgtest::ProgramRun wine(const std::vector<std::string>& args) const;

    wpgtest::X11Display display{{"xdotool", "xprop", "wine", "wineserver"}};
    wpgtest::TempDir dir;
    std::filesystem::path prefix;
    std::string guiExe, spyExe;
    std::unique_ptr<wpgtest::ChildProcess> gui;
    Window mainWindow;
};

}  // namespace wingui
