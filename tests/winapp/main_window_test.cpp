// The Win32 main window on its session, created hidden and driven by its own messages under wine: what
// start-up shows and saves, a list choice, and a program file named on the command line.
#include "winapp/main_window.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/control_table.h"
#include "download/messages.h"
#include "host/win32/text.h"
#include "session/settings_store.h"
#include "settings/system_settings.h"
#include "support/temp_dir.h"
#include "support/first_start_lists.h"
#include "support/first_start_settings.h"
#include "winapp/window_owner_thread.h"
#include "winapp/window_text.h"
#include "box_reader.h"
#include "message_pump.h"

namespace {

namespace ctl = dialogs::ctl;
using winapptest::pump;

using wpgtest::kFirstStartFile;

class MainWindowTest : public ::testing::Test {
protected:
    void start(std::string programFile = {}) {
        window = std::make_unique<winapp::MainWindow>(store, std::move(programFile));
        ASSERT_NE(window->create(GetModuleHandleW(nullptr)), nullptr) << "error " << GetLastError();
        pump();
    }
    HWND item(int id) const { return GetDlgItem(window->window(), id); }
    std::string text(int id) const { return winapp::windowText(item(id)); }
    std::vector<std::string> entries(int id) const {
        std::vector<std::string> texts;
        const auto count = SendMessageW(item(id), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring wide(static_cast<std::size_t>(SendMessageW(item(id), CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            wide.resize(static_cast<std::size_t>(
                SendMessageW(item(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide.data()))));
            texts.push_back(host::win32::narrow(wide));
        }
        return texts;
    }
    int position(int id) const { return static_cast<int>(SendMessageW(item(id), CB_GETCURSEL, 0, 0)); }
    // The user picks an entry: the list's own notification to the dialog.
    void choose(int id, int entry) {
        SendMessageW(item(id), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        SendMessageW(window->window(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item(id)));
        pump();
    }
    std::string folder() const { return dir.path().string() + "/"; }
    std::string savedBytes() const { return wpgtest::readText(dir.path() / "plc_sys.ini"); }

    wpgtest::TempDir dir;
    session::SettingsFile store{folder(), "plc_sys", session::SettingsFile::Access::ReadWrite};
    std::unique_ptr<winapp::MainWindow> window;
};

// A first start shows the defaults in every list and writes the same file as the Linux window.
TEST_F(MainWindowTest, FirstStartShowsTheDefaultsAndWritesThem) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const wpgtest::FirstStartList& e : wpgtest::firstStartLists()) {
        EXPECT_EQ(entries(e.id), e.entries) << e.id;
        EXPECT_EQ(position(e.id), e.position) << e.id;
        EXPECT_EQ(IsWindowEnabled(item(e.id)) != FALSE, e.enabled) << e.id;
    }
    EXPECT_EQ(text(ctl::kFileInfo), "未打开文件!");
    EXPECT_EQ(text(ctl::kPathEdit), "");
    EXPECT_EQ(text(ctl::kLogBox), "");
    EXPECT_FALSE(IsWindowVisible(item(ctl::kProgressBar)));
    EXPECT_EQ(savedBytes(), kFirstStartFile);
}

// A choice reaches the session, whose rules refill the other lists, and is saved at once.
TEST_F(MainWindowTest, AChoiceFollowsTheSessionsRulesAndIsSaved) {
    ASSERT_NO_FATAL_FAILURE(start());
    choose(ctl::kExt1Mode, 1);
    EXPECT_EQ(entries(ctl::kExt1Protocol), (std::vector<std::string>{"端口扩展", "RS指令:8/1", "RS指令:7/1"}));
    EXPECT_EQ(position(ctl::kExt1Protocol), 0);
    EXPECT_FALSE(IsWindowEnabled(item(ctl::kExt1Station))) << "a master has no station";
    EXPECT_EQ(entries(ctl::kPort1Protocol), (std::vector<std::string>{"MODBUS", "三菱"})) << "the other ports stay";

    choose(ctl::kExt1Baud, 3);
    const std::optional<settings::SystemSettings> saved = settings::readSettings(folder());
    ASSERT_TRUE(saved.has_value());
    settings::SystemSettings expected = settings::defaultSettings();
    expected.positions.ports[plc::kExt1] = {1, 0, 3, expected.positions.ports[plc::kExt1].station};
    EXPECT_EQ(saved->positions, expected.positions);

    // A window that starts on the saved file shows the choices again.
    window.reset();
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(position(ctl::kExt1Mode), 1);
    EXPECT_EQ(position(ctl::kExt1Baud), 3);
    EXPECT_EQ(entries(ctl::kExt1Protocol).size(), 3u);
}

// A program file named on the command line is open once the window shows: its listing, path and
// label, as the Linux window shows them, and kept in the settings.
TEST_F(MainWindowTest, AProgramFileFromTheCommandLineIsOpened) {
    // Wine sees the host's files on drive Z:.
    const std::string examples = std::string("Z:") + PLCBURN_SOURCE_DIR + "/examples/";
    ASSERT_NO_FATAL_FAILURE(start(examples + "blink.wpg"));
    EXPECT_EQ(text(ctl::kLogBox), wpgtest::readText(std::string(PLCBURN_SOURCE_DIR) + "/examples/blink.listing"));
    EXPECT_EQ(text(ctl::kPathEdit), examples + "blink.wpg");
    EXPECT_EQ(text(ctl::kFileInfo).rfind("文件名:blink.wpg", 0), 0u) << text(ctl::kFileInfo);
    const std::optional<settings::SystemSettings> saved = settings::readSettings(folder());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->filePath, examples + "blink.wpg");
    EXPECT_EQ(saved->fileInfo, text(ctl::kFileInfo));
}

// The listing's columns line up as they do in 宋体, whose Latin letters share one width: where the
// dialog's font is another family (wine has no 宋体), the log box has a font whose printable letters,
// "i" and "W" alike, have one width.
TEST_F(MainWindowTest, TheListingsLettersShareOneWidth) {
    ASSERT_NO_FATAL_FAILURE(start());
    HWND log = item(ctl::kLogBox);
    HDC dc = GetDC(log);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(log, WM_GETFONT, 0, 0)));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    std::array<INT, '~' - ' ' + 1> widths{};
    const BOOL measured = GetCharWidth32W(dc, L' ', L'~', widths.data());
    SelectObject(dc, before);
    ReleaseDC(log, dc);
    ASSERT_TRUE(measured);
    std::string wider;
    for (char c = ' '; c <= '~'; ++c)
        if (widths[static_cast<std::size_t>(c - ' ')] != widths.front()) wider += c;
    EXPECT_EQ(wider, "") << "letters wider or narrower than a space in " << host::win32::narrow(face);
    EXPECT_EQ(widths['i' - ' '], widths['W' - ' ']);
}

// Enter where no button has the focus arrives as IDOK: it neither ends the window nor starts a command.
TEST_F(MainWindowTest, EnterInAnEditKeepsTheWindowIdle) {
    ASSERT_NO_FATAL_FAILURE(start());
    SendMessageW(window->window(), WM_COMMAND, IDOK, 0);
    pump();
    EXPECT_TRUE(IsWindow(window->window()));
    EXPECT_EQ(text(ctl::kInfoLine), "");
    EXPECT_FALSE(window->session().link().linkOpen());
}

// A write to a port that is not there ends in the link's box, with the reason beneath it, and
// leaves the buttons for another try. Every box's button reads as the texts name it.
TEST_F(MainWindowTest, AWriteToAMissingPortSaysWhy) {
    const std::string examples = std::string("Z:") + PLCBURN_SOURCE_DIR + "/examples/";
    ASSERT_NO_FATAL_FAILURE(start(examples + "blink.wpg"));
    SetWindowTextW(item(ctl::kPortList), L"COM37");
    winapptest::BoxReader reader;
    SendMessageW(item(ctl::kWriteButton), BM_CLICK, 0, 0);
    pump();
    const std::vector<winapptest::Box> boxes = reader.take();
    ASSERT_FALSE(boxes.empty());
    const std::string& last = boxes.back().text;
    EXPECT_EQ(last.rfind(download::text::kPortFailed, 0), 0u) << last;
    // Why, beneath: the port named, for a window's user (no command to type).
    EXPECT_NE(last.find("COM37 is not on this computer"), std::string::npos) << last;
    EXPECT_EQ(last.find("plcburn ports"), std::string::npos) << last;
    // The power-cycle prompt asks for [确定] whatever Windows' own language calls the button.
    for (const std::string& button : reader.buttons()) EXPECT_EQ(button, "确定");
    EXPECT_FALSE(window->session().link().linkOpen());
    EXPECT_TRUE(IsWindowEnabled(item(ctl::kWriteButton)));
    const std::optional<settings::SystemSettings> saved = settings::readSettings(folder());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->comPort, "COM37") << "the typed port counts before its edit is left";
}

// The port list is narrower than a kept port that is gone with its mark: the tooltip over its edit holds
// the whole text.
TEST_F(MainWindowTest, AMissingPortIsWholeInThePortListsTooltip) {
    std::string stored(kFirstStartFile);
    stored.replace(stored.find("com_port="), std::string::npos, "com_port=COM37\r\n");
    wpgtest::writeText(dir.path() / "plc_sys.ini", stored);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(text(ctl::kPortList), "COM37 (未找到)");
    HWND tips = nullptr;
    while ((tips = FindWindowExW(nullptr, tips, TOOLTIPS_CLASSW, nullptr)) != nullptr)
        if (GetWindow(tips, GW_OWNER) == window->window()) break;
    ASSERT_NE(tips, nullptr) << "the window has no tooltips";
    HWND edit = FindWindowExW(item(ctl::kPortList), nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);
    std::wstring tip(256, L'\0');
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window->window();
    tool.uId = reinterpret_cast<UINT_PTR>(edit);
    tool.lpszText = tip.data();
    SendMessageW(tips, TTM_GETTEXTW, tip.size(), reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(host::win32::narrow(tip.c_str()), "COM37 (未找到)");
}

// What the link's I/O thread posts runs on the window's thread, in the order posted, woken by the
// window's own message; what was posted before the window existed runs once it does.
TEST(WindowOwnerThread, RunsPostedTasksOnTheWindowsThreadInOrder) {
    winapp::WindowOwnerThread owner;
    std::vector<int> ran;
    const DWORD windowThread = GetCurrentThreadId();
    bool elsewhere = false;
    const auto task = [&](int n) {
        return [&, n] {
            elsewhere = elsewhere || GetCurrentThreadId() != windowThread;
            ran.push_back(n);
        };
    };
    owner.post(task(0));
    const auto procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == winapp::kRunPostedTasks) {
            reinterpret_cast<winapp::WindowOwnerThread*>(GetWindowLongPtrW(window, GWLP_USERDATA))->runPosted();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"plcburnOwnerThreadTest";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    HWND window = CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&owner));
    owner.attach(window);
    std::thread io([&] {
        for (int n = 1; n <= 100; ++n) owner.post(task(n));
    });
    io.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the window's messages do";
    MSG message;
    while (ran.size() < 101 && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    std::vector<int> expected(101);
    for (int n = 0; n <= 100; ++n) expected[static_cast<std::size_t>(n)] = n;
    EXPECT_EQ(ran, expected);
    EXPECT_FALSE(elsewhere);
    owner.attach(nullptr);
    DestroyWindow(window);
    owner.post(task(101));  // the window is gone: dropped, and nothing is posted to its handle
    EXPECT_EQ(ran.size(), 101u);
}

}  // namespace
