// The real plcburn-gui in a real X server (Xvfb) with a window manager (openbox), with Qt's own message
// boxes, driven from outside by real key presses and clicks (xdotool, through XTEST) as a user drives it.
// The offscreen tests put a recorder in place of every box; only here can a box be blocked, behind the
// window, or deaf to its keys. The window writes each box to stderr as it opens and closes
// (QT_LOGGING_RULES=plcburn.boxes=true): that, the windows xdotool finds and the settings file the
// window saves are what the tests see. Without Xvfb, openbox or xdotool the tests skip and say why.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/control_table.h"
#include "support/child_process.h"
#include "support/program_source.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/x11_display.h"

namespace apptest {
namespace {

using namespace std::chrono_literals;
using wpgtest::activeWindow;
using wpgtest::ChildOptions;
using wpgtest::ChildProcess;
using wpgtest::Geometry;
using wpgtest::geometryOf;
using wpgtest::linesOf;
using wpgtest::waitUntil;
using wpgtest::X11Display;
using wpgtest::xdotool;

constexpr const char* kCaption = "VelmarPLC烧写程序 Ver 2.18";
constexpr auto kWindowLimit = 20s;    // a window or box to show, a key to take effect
constexpr auto kDownloadLimit = 90s;  // a paced download of a few pages

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// More than one page under the 1 KiB loader: a few seconds at the real line's pace.
std::string pagesLongProgram() {
    std::string source = "LD M8000\n";
    for (int i = 0; i < 600; ++i) source += "MOV K" + std::to_string(1000 + i) + " D" + std::to_string(i % 50) + "\n";
    return source + "OUT Y0\nEND\n";
}

class RealWindowTest : public ::testing::Test {
protected:
    X11Display display;  // declared first, ended last
    wpgtest::TempDir dir;
    std::unique_ptr<ChildProcess> gui;
    std::string mainWindow;
    Geometry mainGeometry;

    void SetUp() override {
        if (!display.skipReason.empty()) GTEST_SKIP() << display.skipReason;
    }

    void TearDown() override {
        if (gui && !gui->waitFor(0ms)) gui->signal(SIGTERM);
        if (gui) gui->waitFor(10s);
    }

    std::string settingsPath() const { return (dir.path() / "plc_sys.ini").string(); }
    std::string errPath() const { return (dir.path() / "gui.err").string(); }
    std::string errText() const { return wpgtest::readText(errPath()); }
    std::string program(const std::string& source, const std::string& name) {
        return dir.write(name, wpgtest::compileSource(source).bytes);
    }
    void writeSettings(const std::string& lines) {
        dir.write("plc_sys.ini", std::vector<std::uint8_t>(lines.begin(), lines.end()));
    }

    // Starts plcburn-gui (or a copy of it) on the folder's settings file, with more of the environment
    // set or left out.
    void startGui(std::vector<std::string> args, const std::string& program = PLCBURN_GUI_EXE,
                  const std::vector<std::string>& environment = {}, const std::vector<std::string>& unset = {}) {
        args.insert(args.begin(), {"--settings", settingsPath()});
        ChildOptions options{.errPath = errPath(),
                             .environment = {"DISPLAY=" + display.name, "QT_QPA_PLATFORM=xcb",
                                             "QT_LOGGING_RULES=plcburn.boxes=true",
                                             "XDG_RUNTIME_DIR=" + dir.path().string()},
                             .unset = unset};
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        gui = std::make_unique<ChildProcess>(program, args, options);
        ASSERT_TRUE(gui->started());
    }

    // The main window shows once start-up is over (a box at start-up comes before it); it is the big one.
    void waitForMainWindow() {
        ASSERT_TRUE(waitUntil(
            [&] {
                for (const std::string& window : windowsNamed(kCaption)) {
                    const Geometry g = geometryOf(window);
                    if (g.height > 300) {
                        mainWindow = window;
                        mainGeometry = g;
                        return true;
                    }
                }
                return false;
            },
            kWindowLimit))
            << errText();
    }

    std::vector<std::string> windowsNamed(const std::string& name) const {
        return linesOf(
            xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(gui->pid()), "--name", "^" + name + "$"}).out);
    }

    // Waits for the n-th box with this text (counting from 1) and for it to have the keyboard: the box
    // must take it by itself, nobody activates it. Returns its window.
    std::string waitForBox(const std::string& text, std::size_t nth = 1) {
        EXPECT_TRUE(waitUntil([&] { return occurrences(errText(), "| " + text) >= nth; }, kWindowLimit))
            << "no box " << text << "\n" << errText();
        std::string box;
        EXPECT_TRUE(waitUntil(
            [&] {
                box = activeWindow();
                if (box.empty() || box == mainWindow) return false;
                for (const std::string& shown : windowsNamed(".*"))
                    if (shown == box) return true;
                return false;
            },
            kWindowLimit))
            << "the box " << text << " does not have the keyboard";
        return box;
    }

    bool waitForBoxClosed(const std::string& text, std::size_t nth = 1) {
        return waitUntil([&] { return occurrences(errText(), "box closed: " + text) >= nth; }, kWindowLimit);
    }

    static void key(const std::string& name) { xdotool({"key", name}); }

    // A click inside `window`, at a point of its client area.
    static void clickIn(const std::string& window, int x, int y) {
        xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }

    // A click on the middle of a control of the main window, placed as its table row says.
    void clickControl(int id) {
        for (const dialogs::ControlRow& row : dialogs::kControls) {
            if (row.id != id) continue;
            const int x = (row.x + row.w / 2) * mainGeometry.width / dialogs::kDialogWidth;
            const int y = (row.y + dialogs::shownHeight(row) / 2) * mainGeometry.height / dialogs::kDialogHeight;
            clickIn(mainWindow, x, y);
            return;
        }
        ADD_FAILURE() << "no control " << id;
    }

    // The OK button of a box with one button stands at its lower right corner.
    static void clickOk(const std::string& box) {
        const Geometry g = geometryOf(box);
        clickIn(box, g.width - 45, g.height - 21);
    }

    // The download runs to its end; its success box closes with Enter.
    void successBoxClosesWithEnter() {
        EXPECT_TRUE(waitUntil([&] { return errText().find("| PLC程序烧写成功!") != std::string::npos; }, kDownloadLimit))
            << errText();
        waitForBox("PLC程序烧写成功!");
        key("Return");
        ASSERT_TRUE(waitForBoxClosed("PLC程序烧写成功!")) << errText();
    }

    // Esc on the idle window ends the program, with status 0.
    void escEndsTheProgram() {
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == mainWindow; }, kWindowLimit)) << "the window is not in front";
        key("Escape");
        const std::optional<int> status = gui->waitFor(kWindowLimit);
        ASSERT_TRUE(status.has_value()) << "Esc did not end the program\n" << errText();
        EXPECT_EQ(*status, 0) << errText();
    }
};

// An SFC file refused at start-up (the last file) and later (named on the command line, opened once
// the window runs): each box comes to the front with the keyboard and closes with Enter or a click on
// its button; nothing is left behind.
TEST_F(RealWindowTest, RefusalBoxesComeToTheFrontAndClose) {
    const std::string sfc = program("mode 80000000\nEND", "sfc.wpg");
    const std::string refusal = "请将<SFC>格式的文件转换成梯形图模式再打开!";
    struct Case {
        const char* name;
        bool atStartUp;
        bool closeWithClick;
    };
    const Case cases[] = {
        {"start-up, Enter", true, false},
        {"start-up, click", true, true},
        {"later, Enter", false, false},
        {"later, click", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.atStartUp ? "[sysset]\r\nfile_path=" + sfc + "\r\n" : std::string("[sysset]\r\n"));
        startGui(c.atStartUp ? std::vector<std::string>{} : std::vector<std::string>{sfc});
        if (!c.atStartUp) waitForMainWindow();
        const std::string box = waitForBox(refusal);
        EXPECT_EQ(linesOf(xdotool({"getwindowname", box}).out), std::vector<std::string>{"文件格式错误"});
        if (c.closeWithClick)
            clickOk(box);
        else
            key("Return");
        ASSERT_TRUE(waitForBoxClosed(refusal)) << errText();
        if (c.atStartUp) waitForMainWindow();
        if (!c.atStartUp) {
            // The open command says so itself after the refusal: its box as well.
            waitForBox("文件打开错误,请确认文件!");
            key(c.closeWithClick ? "Return" : "Escape");
            ASSERT_TRUE(waitForBoxClosed("文件打开错误,请确认文件!")) << errText();
        }
        EXPECT_EQ(windowsNamed("文件格式错误"), std::vector<std::string>{}) << "no box left behind";
        escEndsTheProgram();
    }
}

// Enter in the path edit does nothing to the window: it still takes the next click (写入程序 without a
// file says so in a box), and Esc ends it afterwards.
TEST_F(RealWindowTest, EnterInThePathEditLeavesTheWindowOpen) {
    startGui({});
    waitForMainWindow();
    clickControl(dialogs::ctl::kPathEdit);
    key("Return");
    key("KP_Enter");
    clickControl(dialogs::ctl::kWriteButton);
    waitForBox("请先打开文件!");
    key("Return");
    ASSERT_TRUE(waitForBoxClosed("请先打开文件!")) << errText();
    escEndsTheProgram();
}

// Tab leaves the listing: the next control is the high-speed input list, where Down chooses the next
// entry, which the window saves at once.
TEST_F(RealWindowTest, TabLeavesTheListing) {
    const std::string file = program("LD X0\nOUT Y0\nEND", "small.wpg");
    writeSettings("[sysset]\r\nfile_path=" + file + "\r\n");
    startGui({});
    waitForMainWindow();
    clickControl(dialogs::ctl::kLogBox);
    key("Tab");
    key("Down");
    EXPECT_TRUE(waitUntil([&] { return wpgtest::readText(settingsPath()).find("m_hs_in=1\r\n") != std::string::npos; },
                          kWindowLimit))
        << wpgtest::readText(settingsPath());
    escEndsTheProgram();
}

// Esc during a download at the real line's pace is refused with a box, and the download runs on to
// its end; then Esc ends the program.
TEST_F(RealWindowTest, EscDuringAPacedDownloadLeavesItRunning) {
    startGui({"--simulate", program(pagesLongProgram(), "long.wpg")});
    waitForMainWindow();
    clickControl(dialogs::ctl::kWriteButton);
    waitForBox("下载步骤: 1.断开PLC的电源. 2.点击本框中的[确定]. 3.接上PLC电源.");
    key("Return");
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == mainWindow; }, kWindowLimit));
    key("Escape");
    waitForBox("正在烧写中,请稍等!");
    key("Return");
    ASSERT_TRUE(waitForBoxClosed("正在烧写中,请稍等!")) << errText();
    EXPECT_EQ(occurrences(errText(), "box shown: "), 2u) << "nothing else was said meanwhile\n" << errText();
    successBoxClosesWithEnter();
    escEndsTheProgram();
}

// 运行PLC leaves the simulated PLC running its program; the power-cycle prompt of the next 写入程序
// must switch it off and on, so that the download finds the loader.
TEST_F(RealWindowTest, RunThenWriteWithSimulateSucceeds) {
    startGui({"--simulate", program(pagesLongProgram(), "long.wpg")});
    waitForMainWindow();
    clickControl(dialogs::ctl::kRunButton);
    // 写入程序 is disabled while the run command holds the link: clicked until it answers with its prompt.
    const std::string prompt = "下载步骤: 1.断开PLC的电源. 2.点击本框中的[确定]. 3.接上PLC电源.";
    ASSERT_TRUE(waitUntil(
        [&] {
            clickControl(dialogs::ctl::kWriteButton);
            // The prompt may take a while to show on a loaded machine: no second click before then.
            return waitUntil([&] { return errText().find("| " + prompt) != std::string::npos; }, 3s);
        },
        kWindowLimit))
        << errText();
    waitForBox(prompt);
    key("Return");
    successBoxClosesWithEnter();
    escEndsTheProgram();
}

// F1 in the real window: the guide in the language the environment states, handed to the desktop, or a
// box that says why not. A copy of plcburn-gui stands in a tree of its own, so that the guides beside it
// are the test's. Its PATH holds only a stand-in for xdg-open, which Qt asks first and which writes down
// what it is given, or nothing at all: no browser starts.
TEST_F(RealWindowTest, F1OpensTheGuideOrSaysWhyNot) {
    struct Case {
        const char* name;
        // LANGUAGE, over LANG=C.UTF-8 (a locale every machine has: an uninstalled one would leave Qt in
        // the C locale, whose window names the tests' search cannot read); unset when empty.
        const char* language;
        std::vector<std::string> guides;
        bool viewer;
        std::string shown;  // the guide the viewer is given; empty: none
        std::string box;    // the box's text; empty: none
    };
    const std::string besideZh = "bin/docs/guide.zh-CN.html";
    const std::string installedEn = "share/doc/plcburn/docs/guide.en.html";
    const Case cases[] = {
        {"an English system, the package's guide", "en_US", {besideZh, installedEn}, true, installedEn, ""},
        {"a Chinese system, the guide beside", "zh_CN:en", {besideZh, installedEn}, true, besideZh, ""},
        {"no viewer", "", {besideZh}, false, "", "无法打开使用说明!"},
        {"no guide", "de", {}, true, "", "找不到使用说明!"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path tree = dir.path() / ("tree" + std::to_string(++run));
        std::filesystem::create_directories(tree / "bin");
        std::filesystem::create_directories(tree / "viewer");
        std::filesystem::copy_file(PLCBURN_GUI_EXE, tree / "bin" / "plcburn-gui");
        for (const std::string& guide : c.guides) {
            std::filesystem::create_directories((tree / guide).parent_path());
            wpgtest::writeText(tree / guide, "<html></html>");
        }
        const std::filesystem::path shown = tree / "shown.txt";
        if (c.viewer) {
            wpgtest::writeText(tree / "viewer" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + shown.string() + "'\n");
            std::filesystem::permissions(tree / "viewer" / "xdg-open", std::filesystem::perms::owner_all);
        }
        std::vector<std::string> unset = {"LC_ALL", "LC_MESSAGES"};
        std::vector<std::string> environment = {"LANG=C.UTF-8", "PATH=" + (tree / "viewer").string()};
        if (*c.language == '\0')
            unset.emplace_back("LANGUAGE");
        else
            environment.push_back(std::string("LANGUAGE=") + c.language);
        startGui({}, (tree / "bin" / "plcburn-gui").string(), environment, unset);
        waitForMainWindow();
        ASSERT_TRUE(waitUntil([&] { return activeWindow() == mainWindow; }, kWindowLimit)) << "the window is not in front";
        key("F1");
        if (!c.shown.empty()) {
            const std::string url = "file://" + (tree / c.shown).string();
            EXPECT_TRUE(waitUntil([&] { return wpgtest::readText(shown) == url + "\n"; }, kWindowLimit))
                << wpgtest::readText(shown) << errText();
        }
        if (!c.box.empty()) {
            const std::string box = waitForBox(c.box);
            EXPECT_EQ(linesOf(xdotool({"getwindowname", box}).out), std::vector<std::string>{kCaption});
            key("Return");
            ASSERT_TRUE(waitForBoxClosed(c.box)) << errText();
        }
        EXPECT_EQ(occurrences(errText(), "box shown: "), c.box.empty() ? 0u : 1u) << errText();
        escEndsTheProgram();
    }
}

}  // namespace
}  // namespace apptest
