// The window cases both windows must pass (tests/support/window_cases.h), through the Win32 window
// under wine: made hidden and driven by the notifications a user's input makes.
#include "winapp/main_window.h"

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "box_reader.h"
#include "message_pump.h"
#include "dialogs/control_table.h"
#include "host/win32/text.h"
#include "session/settings_place.h"
#include "support/program_source.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"
#include "winapp/command_line.h"
#include "winapp/window_text.h"

namespace {

namespace ctl = dialogs::ctl;
using winapptest::pump;

// What the shell hands a window when files are dropped on it: the paths, as Explorer packs them.
HDROP droppedFiles(const std::vector<std::string>& paths) {
    std::wstring list;
    for (const std::string& path : paths) list += host::win32::widen(path) + L'\0';
    list += L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* head = static_cast<DROPFILES*>(GlobalLock(memory));
    head->pFiles = sizeof(DROPFILES);
    head->fWide = TRUE;
    std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(head + 1));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class Win32Window : public wpgtest::WindowDriver {
public:
    void start(std::string_view settings, const session::PortSystem& ports) override {
        window.reset();
        dir = std::make_unique<wpgtest::TempDir>();
        if (!settings.empty()) wpgtest::writeText(dir->path() / "plc_sys.ini", settings);
        store = session::openWindowSettings(dir->folder() + "plc_sys.ini");
        window = std::make_unique<winapp::MainWindow>(*store, std::string(), ports);
        ASSERT_NE(window->create(GetModuleHandleW(nullptr)), nullptr) << "error " << GetLastError();
        pump();
    }
    bool hasSimulatedPlc() const override { return false; }
    void useSimulatedPlc(const std::string&) override {}
    // Typing replaces the edit's text; the list says nothing of it until the box is left.
    void typePort(const std::string& text) override { winapp::setWindowText(item(ctl::kPortList), text); }
    void choosePort(int entry) override {
        SendMessageW(item(ctl::kPortList), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
        notify(ctl::kPortList, CBN_SELCHANGE);
    }
    void dropDownPorts() override {
        notify(ctl::kPortList, CBN_DROPDOWN);
        notify(ctl::kPortList, CBN_CLOSEUP);
    }
    void leavePorts() override { notify(ctl::kPortList, CBN_KILLFOCUS); }
    std::string portShown() override { return winapp::windowText(item(ctl::kPortList)); }
    int portEntry() override { return static_cast<int>(SendMessageW(item(ctl::kPortList), CB_GETCURSEL, 0, 0)); }
    std::vector<std::string> portEntries() override {
        std::vector<std::string> texts;
        const auto count = SendMessageW(item(ctl::kPortList), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            std::wstring wide(static_cast<std::size_t>(SendMessageW(item(ctl::kPortList), CB_GETLBTEXTLEN, i, 0)) + 1,
                              L'\0');
            wide.resize(static_cast<std::size_t>(
                SendMessageW(item(ctl::kPortList), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(wide.data()))));
            texts.push_back(host::win32::narrow(wide));
        }
        return texts;
    }
    void write() override {
        winapptest::BoxReader reader;  // reads and closes the boxes the write shows
        SendMessageW(item(ctl::kWriteButton), BM_CLICK, 0, 0);
        pump();
    }
    void chooseBaud(int position) override {
        SendMessageW(item(ctl::kPort1Baud), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        notify(ctl::kPort1Baud, CBN_SELCHANGE);
    }
    std::string linkPort() override { return window->session().linkPort(); }
    std::optional<settings::SystemSettings> saved() override { return settings::readSettings(dir->folder()); }
    std::string programFile(const std::string& name) override {
        return dir->write(name, wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    }
    void drop(const std::vector<std::string>& paths) override {
        SendMessageW(window->window(), WM_DROPFILES, reinterpret_cast<WPARAM>(droppedFiles(paths)), 0);
        pump();
    }
    std::string pathShown() override { return winapp::windowText(item(ctl::kPathEdit)); }
    void showProgress(bool shown) override {
        if (shown)
            window->showProgress(40);
        else
            window->hideProgress();
    }
    session::Rect infoLine() override { return placeOf(item(ctl::kInfoLine)); }
    session::Rect progressBar() override { return placeOf(item(ctl::kProgressBar)); }
    // The row in dialog units, as a template's place and size are made pixels: each on its own.
    session::Rect infoLineRow() override {
        for (const dialogs::ControlRow& row : dialogs::kControls) {
            if (row.id != ctl::kInfoLine) continue;
            RECT place{row.x, row.y, row.w, row.h};
            MapDialogRect(window->window(), &place);
            return {place.left, place.top, place.right, place.bottom};
        }
        return {};
    }

    // F1 as Windows hands it to a dialog: WM_HELP, which the focused control passes up to its window.
    std::vector<wpgtest::HelpBox> pressHelp(const session::GuideSystem& guide, bool inQueryWindow) override {
        window.reset();
        dir = std::make_unique<wpgtest::TempDir>();
        store = session::openWindowSettings(dir->folder() + "plc_sys.ini");
        window = std::make_unique<winapp::MainWindow>(*store, std::string(), noPorts, guide);
        if (window->create(GetModuleHandleW(nullptr)) == nullptr) {
            ADD_FAILURE() << "error " << GetLastError();
            return {};
        }
        pump();
        winapptest::BoxReader reader;  // reads and closes the boxes
        HWND pressed = window->window();
        if (inQueryWindow) {
            SendMessageW(item(ctl::kExpansionButton), BM_CLICK, 0, 0);
            // The query window greets the user with a box a moment after it shows.
            const DWORD deadline = GetTickCount() + 10000;
            while (reader.count() == 0 && GetTickCount() < deadline) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
                pump();
            }
            reader.take();
            pressed = window->expansionQuery()->window();
        }
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.hItemHandle = pressed;
        SendMessageW(pressed, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        pump();
        // A message box has one text: the English stands beneath the system's after a blank line.
        std::vector<wpgtest::HelpBox> boxes;
        for (const winapptest::Box& box : reader.take()) {
            const std::size_t blank = box.text.find("\n\n");
            boxes.push_back({box.caption, box.text.substr(0, blank),
                             blank == std::string::npos ? std::string() : box.text.substr(blank + 2),
                             inQueryWindow && box.owner == pressed});
        }
        return boxes;
    }

private:
    HWND item(int id) const { return GetDlgItem(window->window(), id); }
    // The control's own notification to the dialog, as the user's input makes it.
    void notify(int id, int code) {
        SendMessageW(window->window(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(item(id)));
        pump();
    }
    // A control's place in the window's client area.
    session::Rect placeOf(HWND control) const {
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, window->window(), reinterpret_cast<POINT*>(&rect), 2);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    std::unique_ptr<wpgtest::TempDir> dir;
    std::unique_ptr<session::SettingsFile> store;
    wpgtest::TestPorts noPorts;
    std::unique_ptr<winapp::MainWindow> window;
};

TEST(Win32WindowCases, PortBox) {
    Win32Window window;
    wpgtest::runPortCases(window);
}

TEST(Win32WindowCases, Drops) {
    Win32Window window;
    wpgtest::runDropCases(window);
}

TEST(Win32WindowCases, InformationLine) {
    Win32Window window;
    wpgtest::runInfoLineCases(window);
}

TEST(Win32WindowCases, Help) {
    Win32Window window;
    wpgtest::runHelpCases(window);
}

}  // namespace
