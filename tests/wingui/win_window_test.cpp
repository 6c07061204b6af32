// plcburn-gui.exe under wine, driven by real keys and clicks (see win_window_fixture.h): start-up, open,
// write and run against the Linux plcsim, and the keyboard. Where the Linux session decides what the
// window shows or saves, the test asks the Linux session itself for the same input, so that both front
// ends are held to one rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/code_page.h"
#include "dialogs/control_table.h"
#include "download/messages.h"
#include "download/scripted_modbus.h"
#include "plc/models.h"
#include "progfile/messages.h"
#include "session/messages.h"
#include "session/session.h"
#include "support/first_start_settings.h"
#include "support/expected_image.h"
#include "support/program_source.h"
#include "win_window_fixture.h"

namespace wingui {
namespace {

namespace ctl = dialogs::ctl;

// What the Linux session saves at start-up on this stored file (none when empty), and what it shows.
struct LinuxStart {
    std::string saved;
    SessionRecord shown;
};

LinuxStart linuxStartUp(const std::optional<std::string>& storedUtf8) {
    wpgtest::TempDir folder;
    if (storedUtf8) wpgtest::writeText(folder.path() / "plc_sys.ini", common::toCodePage(*storedUtf8));
    download::testing::ScriptedModbus modbus;
    LinuxStart start;
    session::SettingsFile store{folder.folder(), "plc_sys", session::SettingsFile::Access::ReadWrite};
    session::Session linux(modbus, start.shown, start.shown, store);
    linux.startUp();
    start.saved = wpgtest::readText(folder.path() / "plc_sys.ini");
    return start;
}

// What the Linux session shows when it opens `path`.
SessionRecord linuxOpen(const std::string& path) {
    wpgtest::TempDir folder;
    download::testing::ScriptedModbus modbus;
    SessionRecord shown;
    session::SettingsFile store{folder.folder(), "plc_sys", session::SettingsFile::Access::ReadWrite};
    session::Session linux(modbus, shown, shown, store);
    linux.startUp();
    shown.boxes.clear();
    shown.captions.clear();
    linux.OnOpenFile(path);
    return shown;
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// ---------------------------------------------------------------------------------------------------
// Start-up

// A stored settings file; "{file}" stands for a program file that is there, named as each system names it.
struct StoredFile {
    const char* name;
    std::optional<std::string> text;
};

// The file after start-up is the Linux session's for the same stored file, byte for byte; then Esc
// closes the idle window.
class StartUpTest : public WinWindowTest {};

TEST_F(StartUpTest, WritesWhatTheLinuxSessionWrites) {
    const std::string program = this->program("LD X0\nOUT Y0\nEND", "last.wpg");
    const StoredFile cases[] = {
        {"no file", std::nullopt},
        {"the first start's file", std::string(wpgtest::kFirstStartFile)},
        {"other positions", "[sysset]\r\nplc_model=0\r\ncom_id=3\r\nuart_mode=1\r\nuart_bps=4\r\nuart_con=0\r\n"
                            "uart2_mode=1\r\nuart2_con=2\r\nuart3_bps=12\r\nuart3_id=200\r\nm_hs_in=4\r\n"
                            "m_hs_out=3\r\nm_hs_out2=2\r\n"},
        {"out-of-range values", "[sysset]\r\nplc_model=9\r\ncom_id=-2\r\nuart_mode=5\r\nuart_bps=13\r\n"
                                "uart_id=256\r\nuart_con=7\r\nm_hs_in=5\r\nm_hs_out=-1\r\nm_hs_out2=x\r\n"},
        {"a last file that is there",
         "[sysset]\r\nplc_model=1\r\nfile_path={file}\r\nfile_info=文件名:last.wpg 文件大小:85 代码量:20\r\n"},
        {"a last file that is gone", "[sysset]\r\nfile_path={gone}\r\nfile_info=文件名:gone.wpg\r\n"},
        {"a port the system lacks", "[sysset]\r\ncom_port=COM37\r\n"},
    };
    for (const StoredFile& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(appFolder() / "plc_sys.ini");
        std::optional<std::string> linuxText = c.text;
        if (c.text) {
            linuxText = replaced(replaced(*c.text, "{file}", program), "{gone}", dir.path().string() + "/gone.wpg");
            writeSettings(replaced(replaced(*c.text, "{file}", winPath(program)), "{gone}",
                                   winPath(dir.path().string() + "/gone.wpg")));
        }
        const LinuxStart expected = linuxStartUp(linuxText);
        ASSERT_NO_FATAL_FAILURE(startGui());
        const Window& main = waitForMain();
        EXPECT_EQ(settingsBytes(), replaced(expected.saved, program, winPath(program)));
        EXPECT_EQ(main.text(ctl::kFileInfo), expected.shown.fileInfo);
        EXPECT_EQ(main.text(ctl::kPathEdit), replaced(expected.shown.path, program, winPath(program)));
        EXPECT_EQ(main.text(ctl::kLogBox), expected.shown.listing);
        waitForMainInFront();
        key("Escape");
        const std::optional<int> status = waitForExit();
        ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window";
        EXPECT_EQ(*status, 0);
    }
}

// ---------------------------------------------------------------------------------------------------
// Open

class OpenTest : public WinWindowTest {
protected:
    // Opens `file` as a user does: 打开, the system's open-file dialog, the path typed, Enter.
    void openThroughTheDialog(const std::string& file) {
        clickControl(ctl::kOpenButton);
        const Screen screen = lookUntil(
            [](const Screen& s) { return s.openDialog() != nullptr && s.foreground == s.openDialog()->handle; },
            "the open-file dialog in front");
        ASSERT_NE(screen.openDialog(), nullptr);
        EXPECT_EQ(screen.openDialog()->owner, mainWindow.handle) << "the dialog belongs to the window";
        type(winPath(file));
        key("Return");
    }
    // The window shows `file` opened as the Linux session shows it.
    void expectOpened(const std::string& file) {
        const SessionRecord expected = linuxOpen(file);
        ASSERT_FALSE(expected.listing.empty());
        const Screen screen = lookUntil(
            [&](const Screen& s) { return s.main() != nullptr && s.main()->text(ctl::kLogBox) == expected.listing; },
            "the listing of " + file);
        if (screen.main() == nullptr) return;
        EXPECT_EQ(screen.main()->text(ctl::kPathEdit), winPath(file));
        EXPECT_EQ(screen.main()->text(ctl::kFileInfo), expected.fileInfo);
        const std::string saved = common::fromCodePage(settingsBytes());
        EXPECT_NE(saved.find("file_path=" + winPath(file) + "\r\nfile_info=" + expected.fileInfo + "\r\n"),
                  std::string::npos)
            << saved;
    }
    std::vector<std::string> examplesWithListings() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(examples()))
            if (entry.path().extension() == ".wpg" &&
                std::filesystem::exists(std::filesystem::path(entry.path()).replace_extension(".listing")))
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// A program on the command line (as the .wpg association passes it) is open once the window shows;
// every example opened through 打开 shows its listing, path and information.
TEST_F(OpenTest, ExamplesShowTheirListings) {
    const std::vector<std::string> files = examplesWithListings();
    ASSERT_GE(files.size(), 3u) << examples();
    ASSERT_NO_FATAL_FAILURE(startGui({winPath(files.front())}));
    waitForMain();
    expectOpened(files.front());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        waitForMainInFront();
        ASSERT_NO_FATAL_FAILURE(openThroughTheDialog(file));
        expectOpened(file);
    }
    // The listing box holds each example's listing file, whole (not cut at an edit control's default of
    // 30,000 characters).
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(wpgtest::readText(std::filesystem::path(file).replace_extension(".listing")), linuxOpen(file).listing)
            << "the window's listing was checked against the session's";
    }
}

// An SFC file and a broken one: each box says what the Linux session says, with its caption, and
// closes with Enter, with Esc and with a click on its button; then the window takes the keyboard again
// (Esc closes it).
TEST_F(OpenTest, RefusalBoxesCloseEveryWayAndGiveTheKeyboardBack) {
    const std::string sfc = program("mode 80000000\nEND", "sfc.wpg");
    const std::string broken = dir.write("broken.wpg", {0x57, 0x50, 0x47, 0x00, 0x13, 0x37, 0xff});
    enum class Close { Enter, Esc, Click };
    struct Case {
        const char* name;
        const std::string& file;
        Close close;
    };
    const Case cases[] = {
        {"SFC, Enter", sfc, Close::Enter},    {"SFC, Esc", sfc, Close::Esc},
        {"SFC, click", sfc, Close::Click},    {"broken, Enter", broken, Close::Enter},
        {"broken, Esc", broken, Close::Esc},  {"broken, click", broken, Close::Click},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SessionRecord expected = linuxOpen(c.file);
        ASSERT_GE(expected.boxes.size(), 2u) << "the refusal, then the open command's own box";
        ASSERT_NO_FATAL_FAILURE(startGui());
        waitForMain();
        waitForMainInFront();
        ASSERT_NO_FATAL_FAILURE(openThroughTheDialog(c.file));
        for (std::size_t i = 0; i < expected.boxes.size(); ++i) {
            const std::string text(expected.boxes[i].text);
            const Window box = waitForBox(text);
            EXPECT_EQ(box.caption, expected.captions[i]) << text;
            const bool owned = expected.boxes[i].owner == common::MessageOwner::Application;
            EXPECT_EQ(box.owner == mainWindow.handle, owned) << text << ": owner " << box.owner;
            if (c.close == Close::Enter) key("Return");
            if (c.close == Close::Esc) key("Escape");
            if (c.close == Close::Click) {
                const Control* ok = box.control(kOkButton);
                ASSERT_NE(ok, nullptr) << "a box without its button";
                click(*ok);
            }
            waitForNoBox(text);
        }
        waitForMainInFront();
        EXPECT_EQ(mainWindow.text(ctl::kLogBox), "") << "nothing was opened";
        key("Escape");
        const std::optional<int> status = waitForExit();
        ASSERT_TRUE(status.has_value()) << "the window does not take Esc after the boxes";
        EXPECT_EQ(*status, 0);
    }
}

// ---------------------------------------------------------------------------------------------------
// Write and run against the Linux plcsim behind a COM port of the prefix

// More than one page under either loader, with constants that show up in the image.
std::string pagesLongProgram() {
    std::string source = "LD M8000\n";
    for (int i = 0; i < 600; ++i) source += "MOV K" + std::to_string(1000 + i) + " D" + std::to_string(i % 50) + "\n";
    return source + "OUT Y0\nEND\n";
}

class WriteTest : public WinWindowTest {
protected:
    static constexpr const char* kPort = "COM5";
    std::unique_ptr<wpgtest::ChildProcess> plc;

    std::filesystem::path dumpPath() const { return dir.path() / "flash.bin"; }

    // plcsim playing `model`'s loader on a fresh pseudo-terminal, which the prefix maps to COM5.
    void startPlc(int model, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--protocol", std::string(plc::modelAt(model)->simulatorProtocol), "--dump",
                                      dumpPath().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        plc = std::make_unique<wpgtest::ChildProcess>(
            PLCSIM_EXE, args, wpgtest::ChildOptions{.errPath = (dir.path() / "plcsim.err").string(), .pipeStdout = true});
        const std::string line = plc->readLine();
        const std::string serving = "plcsim: serving on ";
        ASSERT_EQ(line.rfind(serving, 0), 0u) << line << wpgtest::readText(dir.path() / "plcsim.err");
        const std::filesystem::path com = prefix / "dosdevices" / "com5";
        std::filesystem::remove(com);
        std::filesystem::create_symlink(line.substr(serving.size()), com);
    }
    // Ends plcsim, which writes its flash then.
    void stopPlc() {
        plc->signal(SIGTERM);
        ASSERT_TRUE(plc->waitFor(10s).has_value());
    }

    // The window on a settings file that names no model it has, so that the user chooses one: the model
    // list is clicked open and the entry clicked; then the port is typed into the port list.
    void startWindowOn(int model, const std::string& file) {
        writeSettings("[sysset]\r\nplc_model=9\r\n");
        ASSERT_NO_FATAL_FAILURE(startGui({winPath(file)}));
        waitForMain();
        waitForMainInFront();
        ASSERT_TRUE(mainWindow.control(ctl::kModelList)->enabled) << "the model is the user's to choose";
        ASSERT_NO_FATAL_FAILURE(chooseFromList(ctl::kModelList, model));
        lookUntil([&](const Screen& s) { return s.main() != nullptr && s.main()->control(ctl::kModelList)->selection == model; },
                  "model " + std::to_string(model) + " chosen");
        clickControl(ctl::kPortList, 0.3);  // the edit, left of the drop-down button
        key("ctrl+a");
        type(kPort);
        key("Tab");  // leaving the list hands the port over
        lookUntil([&](const Screen& s) { return s.main() != nullptr && s.main()->focus != ctl::kPortList; },
                  "the focus past the port list");
        const std::string saved = settingsBytes();
        EXPECT_NE(saved.find("plc_model=" + std::to_string(model) + "\r\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("com_port=" + std::string(kPort) + "\r\n"), std::string::npos) << saved;
    }

    // 写入程序 clicked; the power-cycle prompt is answered as a user with a real PLC would.
    void clickWriteAndConfirm() {
        clickControl(ctl::kWriteButton);
        waitForBox(std::string(download::text::kPowerCycle));
        key("Return");
    }
    std::string infoLine() const {
        const Screen s = look();
        return s.main() != nullptr ? s.main()->text(ctl::kInfoLine) : std::string();
    }
};

// Both models: the burn ends with its box, which closes with Enter; the PLC's flash holds the Linux
// translation of the program, and the settings keep the port.
TEST_F(WriteTest, BothModelsBurnTheLinuxTranslation) {
    const std::vector<std::uint8_t> bytes = wpgtest::compileSource(pagesLongProgram()).bytes;
    const std::string file = dir.write("long.wpg", bytes);
    for (const int model : {0, 1}) {
        SCOPED_TRACE("model " + std::to_string(model));
        std::filesystem::remove(dumpPath());
        ASSERT_NO_FATAL_FAILURE(startPlc(model));
        ASSERT_NO_FATAL_FAILURE(startWindowOn(model, file));
        clickWriteAndConfirm();
        waitForBox(std::string(download::text::kSuccess), kDownloadLimit);
        key("Return");
        waitForNoBox(std::string(download::text::kSuccess));
        waitForMainInFront();
        EXPECT_EQ(mainWindow.text(ctl::kInfoLine), download::text::kSuccess);
        ASSERT_NO_FATAL_FAILURE(stopPlc());
        const std::vector<std::uint8_t> flash = wpgtest::readFile(dumpPath());
        EXPECT_GT(flash.size(), 4096u) << "pages after the first";
        EXPECT_EQ(flash, wpgtest::imageFromSavedSelections(appFolder(), bytes));
        EXPECT_NE(settingsBytes().find("com_port=COM5\r\n"), std::string::npos) << settingsBytes();
        key("Escape");
        const std::optional<int> status = waitForExit();
        ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window after the burn";
        EXPECT_EQ(*status, 0);
    }
}

// 运行PLC says on the information line what the PLC answered. A write to a PLC left running its program
// (nobody switched it off and on) ends with the box that says how to put it into its loader; a write to
// a PLC that never answers waits for it until 停止操作. The window is idle again after each.
TEST_F(WriteTest, RunAndPlcsThatAreNotInTheirLoader) {
    const std::string file = program("LD X0\nOUT Y0\nEND", "small.wpg");
    enum class Step { Run, WriteToBox, WriteThenStop };
    struct Case {
        const char* name;
        bool silent;
        std::vector<Step> steps;
        std::vector<std::string_view> said;  // by each step: on the information line, or in the box
    };
    const Case cases[] = {
        {"run", false, {Step::Run}, {download::text::kRunSent}},
        {"run, silent", true, {Step::Run}, {download::text::kRunNoAnswer}},
        {"run, then write", false, {Step::Run, Step::WriteToBox}, {download::text::kRunSent, download::text::kNotInLoader}},
        {"write, silent", true, {Step::WriteThenStop}, {download::text::kConnecting}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startPlc(1, c.silent ? std::vector<std::string>{"--silent"} : std::vector<std::string>{}));
        ASSERT_NO_FATAL_FAILURE(startWindowOn(1, file));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const std::string said(c.said[i]);
            const auto infoSays = [&](const Screen& s) {
                return s.main() != nullptr && s.main()->text(ctl::kInfoLine) == said;
            };
            if (c.steps[i] == Step::Run) {
                clickControl(ctl::kRunButton);
                lookUntil(infoSays, "the information line " + said, kDownloadLimit);
            } else {
                clickWriteAndConfirm();
            }
            if (c.steps[i] == Step::WriteToBox) {
                waitForBox(said, kDownloadLimit);
                key("Return");
                waitForNoBox(said);
            }
            if (c.steps[i] == Step::WriteThenStop) {
                lookUntil(infoSays, "the information line " + said);
                clickControl(ctl::kStopButton);
            }
            lookUntil([](const Screen& s) { return s.main() != nullptr && s.main()->control(ctl::kWriteButton)->enabled; },
                      "the write button enabled again");
        }
        waitForMainInFront();
        ASSERT_NO_FATAL_FAILURE(stopPlc());
        key("Escape");
        const std::optional<int> status = waitForExit();
        ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window";
        EXPECT_EQ(*status, 0);
    }
}

// Asked to close during a burn at the real line's pace (Esc, and the window manager's close, Alt+F4), the
// window says it is burning and stays; the burn runs on to its box, and then Esc closes the window.
TEST_F(WriteTest, ClosingDuringABurnKeepsItRunning) {
    const std::vector<std::uint8_t> bytes = wpgtest::compileSource(pagesLongProgram()).bytes;
    ASSERT_NO_FATAL_FAILURE(startPlc(1, {"--pace"}));
    ASSERT_NO_FATAL_FAILURE(startWindowOn(1, dir.write("long.wpg", bytes)));
    clickWriteAndConfirm();
    lookUntil(
        [](const Screen& s) { return s.main() != nullptr && s.main()->control(ctl::kProgressBar)->visible; },
        "the progress bar", kDownloadLimit);
    const std::string busy(session::text::kBusy);
    for (const char* close : {"Escape", "alt+F4"}) {
        SCOPED_TRACE(close);
        waitForMainInFront();
        key(close);
        waitForBox(busy);
        key("Return");
        waitForNoBox(busy);
        EXPECT_FALSE(gui->waitFor(0ms).has_value()) << "the window stays";
    }
    waitForBox(std::string(download::text::kSuccess), kDownloadLimit);
    key("Return");
    waitForNoBox(std::string(download::text::kSuccess));
    ASSERT_NO_FATAL_FAILURE(stopPlc());
    EXPECT_EQ(wpgtest::readFile(dumpPath()), wpgtest::imageFromSavedSelections(appFolder(), bytes));
    waitForMainInFront();
    key("Escape");
    const std::optional<int> status = waitForExit();
    ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window after the burn";
    EXPECT_EQ(*status, 0);
}

// The PLC's side of the line goes away during a burn (plcsim ends; on a real line a USB adapter is
// pulled out): the window ends the burn with the lost link at once, on its information line and in its
// box, and is idle again. The window's reaction is timed by when the look that first showed it began,
// not by when that look ended: starting wine to look takes its own time on a busy machine.
TEST_F(WriteTest, ALineThatGoesAwayEndsTheBurnAtOnce) {
    const std::vector<std::uint8_t> bytes = wpgtest::compileSource(pagesLongProgram()).bytes;
    ASSERT_NO_FATAL_FAILURE(startPlc(1, {"--pace"}));
    ASSERT_NO_FATAL_FAILURE(startWindowOn(1, dir.write("long.wpg", bytes)));
    clickWriteAndConfirm();
    lookUntil(
        [](const Screen& s) { return s.main() != nullptr && s.main()->control(ctl::kProgressBar)->visible; },
        "the progress bar", kDownloadLimit);
    plc->signal(SIGKILL);
    const auto gone = std::chrono::steady_clock::now();

    const std::string lost(download::text::kLinkLost);
    std::chrono::milliseconds lookBegan{};
    Screen screen;
    const bool shown = wpgtest::waitUntil(
        [&] {
            lookBegan = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gone);
            screen = look();
            const bool onLine = screen.main() != nullptr && screen.main()->text(ctl::kInfoLine) == lost;
            const bool inBox = screen.box() != nullptr && screen.box()->text(kBoxTextId) == lost;
            return onLine || inBox;
        },
        kDownloadLimit);
    ASSERT_TRUE(shown) << "the burn never ended with the lost link\n" << screen.raw;
    EXPECT_LE(lookBegan, 2000ms) << "first shown by a look that began " << lookBegan.count() << " ms after the line went";

    waitForBox(lost);
    key("Return");
    waitForNoBox(lost);
    lookUntil([](const Screen& s) { return s.main() != nullptr && s.main()->control(ctl::kWriteButton)->enabled; },
              "the write button enabled again");
    EXPECT_EQ(infoLine(), lost);
    waitForMainInFront();
    key("Escape");
    const std::optional<int> status = waitForExit();
    ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window after the lost link";
    EXPECT_EQ(*status, 0);
}

// ---------------------------------------------------------------------------------------------------
// Keyboard

class KeyboardTest : public WinWindowTest {
protected:
    // The controls Tab stops at, in the table's order: those that take the keyboard and may be used now.
    std::vector<int> tabStops() const {
        std::vector<int> stops;
        for (const dialogs::ControlRow& row : dialogs::kControls) {
            if (!dialogs::takesFocus(row.kind)) continue;
            const Control* c = mainWindow.control(row.id);
            EXPECT_NE(c, nullptr) << row.id;
            if (c != nullptr && c->enabled && c->visible) stops.push_back(row.id);
        }
        return stops;
    }
    // Tab until control `id` has the keyboard.
    void tabTo(int id) {
        for (std::size_t n = 0; n <= dialogs::kControls.size() && mainWindow.focus != id; ++n) {
            const int before = mainWindow.focus;
            key("Tab");
            const Screen s = lookUntil([&](const Screen& shown) { return shown.main() != nullptr && shown.main()->focus != before; },
                                       "the focus moved on from " + std::to_string(before), 5s);
            if (s.main() == nullptr) return;
            mainWindow = *s.main();
        }
        ASSERT_EQ(mainWindow.focus, id) << "Tab never reached " << id;
    }
};

// Tab walks the controls in the table's order, from the first one round to it again.
TEST_F(KeyboardTest, TabFollowsTheTable) {
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    waitForMainInFront();
    const std::vector<int> stops = tabStops();
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(mainWindow.focus, stops.front()) << "the window opens on its first tab stop";
    std::vector<int> seen{mainWindow.focus};
    for (std::size_t n = 0; n < stops.size(); ++n) {
        const int before = seen.back();
        key("Tab");
        const Screen s = lookUntil([&](const Screen& shown) { return shown.main() != nullptr && shown.main()->focus != before; },
                                   "the focus moved on from " + std::to_string(before), 5s);
        seen.push_back(s.main() != nullptr ? s.main()->focus : -1);
    }
    std::vector<int> expected = stops;
    expected.push_back(stops.front());
    EXPECT_EQ(seen, expected);
}

// Enter presses the button that has the keyboard: 打开 shows the open-file dialog (Esc closes it),
// 写入程序 without a file says so in a box (Enter closes it).
TEST_F(KeyboardTest, EnterPressesTheFocusedButton) {
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    waitForMainInFront();
    ASSERT_NO_FATAL_FAILURE(tabTo(ctl::kOpenButton));
    key("Return");
    lookUntil([](const Screen& s) { return s.openDialog() != nullptr && s.foreground == s.openDialog()->handle; },
              "the open-file dialog in front");
    key("Escape");
    waitForMainInFront();
    EXPECT_EQ(mainWindow.focus, ctl::kOpenButton) << "the focus comes back to the button";
    ASSERT_NO_FATAL_FAILURE(tabTo(ctl::kWriteButton));
    key("Return");
    waitForBox(std::string(download::text::kNoFile));
    key("Return");
    waitForNoBox(std::string(download::text::kNoFile));
    waitForMainInFront();
    EXPECT_EQ(mainWindow.focus, ctl::kWriteButton);
    key("Escape");
    const std::optional<int> status = waitForExit();
    ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window";
    EXPECT_EQ(*status, 0);
}

// Enter in an edit neither closes the window nor starts anything (no box, no dialog); Esc then closes it.
TEST_F(KeyboardTest, EnterInAnEditDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(startGui());
    waitForMain();
    waitForMainInFront();
    for (const int edit : {ctl::kPathEdit, ctl::kMitsubishiInput, ctl::kModbusInput}) {
        SCOPED_TRACE(edit);
        clickControl(edit);
        lookUntil([&](const Screen& s) { return s.main() != nullptr && s.main()->focus == edit; }, "the edit focused");
        key("Return");
        key("KP_Enter");
        // Nothing is to happen, so there is nothing to wait for: a box or dialog would show by then.
        std::this_thread::sleep_for(1s);
        const Screen s = look();
        ASSERT_NE(s.main(), nullptr) << "the window is gone\n" << s.raw;
        EXPECT_EQ(s.windows.size(), 1u) << "nothing else shows\n" << s.raw;
        EXPECT_EQ(s.main()->focus, edit);
        EXPECT_FALSE(gui->waitFor(0ms).has_value());
    }
    key("Escape");
    const std::optional<int> status = waitForExit();
    ASSERT_TRUE(status.has_value()) << "Esc did not close the idle window";
    EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace wingui
