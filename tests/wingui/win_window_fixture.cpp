/*
 * Runs plcburn-gui.exe under wine in a prefix of its own for each test and works it like a user:
 * SetUp copies the shared prefix and starts a wineserver that stays until TearDown, and startGui
 * launches the program. look runs window_spy.exe, and parseScreen turns its lines into a Screen of
 * Windows and Controls. lookUntil polls that until a condition holds. waitForMain and
 * waitForMainInFront keep a copy in mainWindow, and clickControl and chooseFromList take their
 * screen coordinates from it, so one of them must have run first. Keys, typing and clicks go
 * through xdotool.
 */
#include "win_window_fixture.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "common/code_page.h"
#include "support/program_source.h"
#include "support/run_program.h"

namespace wingui {

namespace {

// Undoes the spy's escapes: a backslash before n, r or t gives that control character, and before
// any other character gives the character itself, so "a\\nb" becomes "a", newline, "b". A
// backslash at the very end is kept.
std::string unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    return out;
}

std::string environmentOr(const char* name, const std::string& otherwise) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset and takes the fallback.
    return value != nullptr && *value != '\0' ? value : otherwise;
}

// The wine prefix the Windows build's tests share (scripts/wine-run.sh makes it), as the caller named
// it: read once, before a test points WINEPREFIX at its own.
const std::string& sharedPrefix() {
    // It is static, so it is read on the first call only. SetUp calls it before it sets WINEPREFIX
    // to the test's copy, so later calls still name the shared prefix. The order of precedence is
    // PLCBURN_WINEPREFIX, then WINEPREFIX, then the cache folder, with HOME defaulting to /root.
    static const std::string shared = [] {
        const std::string home = environmentOr("HOME", "/root");
        const std::string cache = environmentOr("XDG_CACHE_HOME", home + "/.cache");
        return environmentOr("PLCBURN_WINEPREFIX", environmentOr("WINEPREFIX", cache + "/plcburn/wine"));
    }();
    return shared;
}

}  // namespace

const Control* Window::control(int id) const {
    // Returns the first control with that id.
    for (const Control& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

std::string Window::text(int id) const {
    const Control* c = control(id);
    // Gives an empty string when no control has the id, so text comparisons fail instead of
    // dereferencing null.
    return c != nullptr ? c->text : std::string();
}

const Window* Screen::main() const {
    for (const Window& w : windows)
        if (w.caption == kCaption && w.control(1013) != nullptr) return &w;
    return nullptr;
}

const Window* Screen::box() const {
    for (const Window& w : windows)
        if (w.kind == "#32770" && w.control(kBoxTextId) != nullptr) return &w;
    return nullptr;
}

const Window* Screen::openDialog() const {
    for (const Window& w : windows)
        if (w.kind == "#32770" && w.control(kFileNameBox) != nullptr) return &w;
    return nullptr;
}

// Each line holds space-separated fields, then an optional tab and text. "list" and "control"
// lines attach to the last "window" line before them, so any that come before the first window are
// dropped. Line kinds it does not know are ignored.
Screen parseScreen(const std::string& spyOutput) {
    Screen screen;
    screen.raw = spyOutput;
    for (const std::string& line : wpgtest::linesOf(spyOutput)) {
        const std::size_t tab = line.find('\t');
        std::istringstream fields(line.substr(0, tab));
        const std::string text = tab == std::string::npos ? std::string() : unescaped(line.substr(tab + 1));
        std::string what;
        fields >> what;
        if (what == "foreground") fields >> screen.foreground;
        if (what == "window") {
            Window w;
            fields >> w.handle >> w.pid >> w.x >> w.y >> w.width >> w.height >> w.clientX >> w.clientY >> w.owner >>
                w.focus >> w.kind;
            w.caption = text;
            screen.windows.push_back(w);
        }
        if (what == "list" && !screen.windows.empty()) {
            DroppedList& list = screen.windows.back().list;
            std::string handle;
            // The list's own handle is read only to move past it.
            fields >> handle >> list.top >> list.itemHeight >> list.count >> list.clientHeight;
        }
        if (what == "control" && !screen.windows.empty()) {
            Control c;
            int visible = 0, enabled = 0;
            fields >> c.handle >> c.id >> c.x >> c.y >> c.width >> c.height >> visible >> enabled >> c.check >>
                c.selection >> c.count >> c.kind;
            c.visible = visible != 0;
            c.enabled = enabled != 0;
            c.text = text;
            screen.windows.back().controls.push_back(c);
        }
    }
    return screen;
}

void SessionRecord::show(const common::Message& message) {
    boxes.push_back(message);
    // An empty caption is recorded as kCaption, so captions stays index for index with boxes.
    captions.emplace_back(message.caption.empty() ? std::string_view(kCaption) : message.caption);
}

// Maps a path through wine's Z: drive, e.g. "/tmp/a/b" becomes "Z:\\tmp\\a\\b".
std::string winPath(const std::string& linuxPath) {
    std::string path = "Z:" + linuxPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

void WinWindowTest::SetUp() {
    guiExe = environmentOr("PLCBURN_WIN_GUI", "");
    spyExe = environmentOr("PLCBURN_WIN_SPY", "");
    // Both paths are needed; without them the test skips instead of failing.
    if (guiExe.empty() || spyExe.empty())
        GTEST_SKIP() << "PLCBURN_WIN_GUI and PLCBURN_WIN_SPY name no plcburn-gui.exe and window_spy.exe "
                        "(the Windows build runs these tests)";
    if (!display.skipReason.empty()) GTEST_SKIP() << display.skipReason;
    const std::string shared = sharedPrefix();
    if (!std::filesystem::exists(shared + "/system.reg"))
        GTEST_SKIP() << "no wine prefix at " << shared << " (scripts/wine-run.sh makes it)";
    // The shared prefix's files stay as they are: wine writes its registry anew (a new file renamed over
    // the old), and the system's files it only reads.
    prefix = dir.path() / "prefix";
    // flock on the shared prefix's ".lock" file keeps the copy from running alongside other users
    // of that lock. cp -al hard-links every file, then the .reg files and the com* device links
    // are replaced: the .reg files with real copies, the device links with nothing.
    const wpgtest::ProgramRun copy = wpgtest::runProgram(
        "flock", {shared + ".lock", "sh", "-c",
                  "cp -al \"$0\" \"$1\" && rm -f \"$1\"/*.reg \"$1\"/dosdevices/com* && cp \"$0\"/*.reg \"$1\"/",
                  shared, prefix.string()});
    ASSERT_EQ(copy.exitCode, 0) << copy.err;
    setenv("WINEPREFIX", prefix.c_str(), 1);
    setenv("WINEDEBUG", "-all", 1);
    // An empty value after "=" disables mscoree and mshtml in wine, so the prefix gets no .NET or
    // HTML engine.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // This prefix's server and services start on this X server. The server stays until TearDown ends
    // it: a new one would map the machine's own serial ports (/dev/ttyS0 as COM1...) again, which are
    // taken out of the port list here, so that the window lists the same on every machine.
    wpgtest::runProgram("wineserver", {"-p"});
    // wineboot brings the copied prefix up under the persistent server started just above, before
    // the registry is edited.
    wine({"wineboot"});
    wine({"reg", "delete", "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM", "/va", "/f"});
    std::filesystem::create_directories(appFolder());
    std::filesystem::copy_file(guiExe, appFolder() / "plcburn-gui.exe");
}

void WinWindowTest::TearDown() {
    // waitFor(0ms) returns no value while the program still runs; only then is it killed, and the
    // wait that follows reaps it.
    if (gui && !gui->waitFor(0ms)) gui->signal(SIGKILL);
    if (gui) gui->waitFor(10s);
    // prefix stays empty when SetUp skipped early, and then no server of this test was started.
    if (!prefix.empty()) wpgtest::runProgram("wineserver", {"-k"});
}

wpgtest::ProgramRun WinWindowTest::wine(const std::vector<std::string>& args) const {
    return wpgtest::runProgram("wine", args);
}

std::string WinWindowTest::settingsBytes() const { return wpgtest::readText(appFolder() / "plc_sys.ini"); }

void WinWindowTest::writeSettings(const std::string& utf8) {
    // The settings file is kept in the code page, not UTF-8; settingsBytes gives back the raw
    // bytes unconverted.
    wpgtest::writeText(appFolder() / "plc_sys.ini", common::toCodePage(utf8));
}

std::string WinWindowTest::examples() const {
    return std::filesystem::absolute(environmentOr("PLCBURN_EXAMPLES", PLCBURN_SOURCE_DIR "/examples")).string();
}

std::string WinWindowTest::program(const std::string& source, const std::string& name) {
    return dir.write(name, wpgtest::compileSource(source).bytes);
}

void WinWindowTest::startGui(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    std::vector<std::string> all{(appFolder() / "plcburn-gui.exe").string()};
    all.insert(all.end(), args.begin(), args.end());
    // The extra environment goes to the child only, and its stderr is kept in gui.err in the test
    // folder.
    gui = std::make_unique<wpgtest::ChildProcess>(
        wpgtest::findProgram("wine"), all,
        wpgtest::ChildOptions{.errPath = (dir.path() / "gui.err").string(), .environment = environment});
    ASSERT_TRUE(gui->started());
}

const Window& WinWindowTest::waitForMain() {
    const Screen screen = lookUntil([](const Screen& s) { return s.main() != nullptr; }, "the main window");
    // On a timeout lookUntil has already reported the failure, and mainWindow keeps its earlier
    // value.
    if (screen.main() != nullptr) mainWindow = *screen.main();
    return mainWindow;
}

std::optional<int> WinWindowTest::waitForExit(std::chrono::milliseconds limit) { return gui->waitFor(limit); }

// Each look starts window_spy.exe under wine anew, so every Screen is a fresh snapshot.
Screen WinWindowTest::look() const { return parseScreen(wine({spyExe}).out); }

Screen WinWindowTest::lookUntil(const std::function<bool(const Screen&)>& done, const std::string& what,
                                std::chrono::milliseconds limit) {
    Screen screen;
    const bool seen = wpgtest::waitUntil(
        [&] {
            screen = look();
            return done(screen);
        },
        limit);
    // The failure is not fatal: the caller gets the last screen seen, and the raw spy output is
    // printed to explain it.
    EXPECT_TRUE(seen) << "not seen: " << what << "\n" << screen.raw;
    return screen;
}

Window WinWindowTest::waitForBox(const std::string& text, std::chrono::milliseconds limit) {
    const Screen screen = lookUntil(
        [&](const Screen& s) {
            const Window* box = s.box();
            // The text must match exactly and the box must be in front; when it is not seen, an
            // empty Window is returned.
            return box != nullptr && box->text(kBoxTextId) == text && s.foreground == box->handle;
        },
        "the box \"" + text + "\" in front", limit);
    return screen.box() != nullptr ? *screen.box() : Window{};
}

void WinWindowTest::waitForNoBox(const std::string& text) {
    lookUntil(
        [&](const Screen& s) {
            for (const Window& w : s.windows)
                if (w.text(kBoxTextId) == text) return false;
            return true;
        },
        "the box \"" + text + "\" closed");
}

void WinWindowTest::waitForMainInFront() {
    const Screen screen = lookUntil(
        [](const Screen& s) {
            // Requiring a focused control (focus > 0) waits until the window is ready for keys,
            // not merely shown.
            return s.main() != nullptr && s.box() == nullptr && s.openDialog() == nullptr &&
                   s.foreground == s.main()->handle && s.main()->focus > 0;
        },
        "the main window in front with a control focused");
    // Refreshes mainWindow, since positions and focus may have changed since waitForMain.
    if (screen.main() != nullptr) mainWindow = *screen.main();
}

void WinWindowTest::key(const std::string& name) { wpgtest::xdotool({"key", "--delay", "50", name}); }

void WinWindowTest::type(const std::string& text) { wpgtest::xdotool({"type", "--delay", "30", text}); }

void WinWindowTest::click(const Control& control, double across) {
    // across is a fraction of the width, e.g. x 100, width 80 and across 0.5 give x 140; y is
    // always the vertical middle.
    const int x = control.x + static_cast<int>(control.width * across);
    const int y = control.y + control.height / 2;
    wpgtest::xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void WinWindowTest::clickControl(int id, double across) {
    // Uses the mainWindow snapshot, so the coordinates are only as recent as the last waitForMain
    // or waitForMainInFront.
    const Control* control = mainWindow.control(id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    click(*control, across);
}

}  // namespace wingui

namespace wingui {

void WinWindowTest::chooseFromList(int id, int entry) {
    const Control* list = mainWindow.control(id);
    ASSERT_NE(list, nullptr) << "no control " << id;
    chooseEntry(*list, entry);
}

void WinWindowTest::chooseEntry(const Control& list, int entry) {
    // entry counts from 0 and must be below the list's count.
    ASSERT_GT(list.count, entry) << "list " << list.id;
    click(list);
    // The dropped-down part is a separate ComboLBox window; an itemHeight of 0 means its list data
    // has not been filled in yet.
    const auto dropped = [](const Screen& s) -> const Window* {
        for (const Window& w : s.windows)
            if (w.kind == "ComboLBox" && w.list.itemHeight > 0) return &w;
        return nullptr;
    };
    Screen screen = lookUntil([&](const Screen& s) { return dropped(s) != nullptr; },
                              "the list " + std::to_string(list.id) + " dropped down");
    // The wheel turns the list, three entries a notch as the system's setting has it, until the entry
    // is in sight.
    for (int turns = 0; turns < list.count && dropped(screen) != nullptr; ++turns) {
        const Window& shown = *dropped(screen);
        const int top = shown.list.top;
        const int last = top + shown.list.visibleEntries() - 1;
        if (entry >= top && entry <= last) break;
        // Rounds up to whole notches, e.g. top 0 with 8 visible gives last 7, and entry 20 gives
        // (13 + 2) / 3 = 5 notches down.
        const int notches = ((entry < top ? top - entry : entry - last) + 2) / 3;
        wpgtest::xdotool({"mousemove", std::to_string(shown.x + shown.width / 2),
                          std::to_string(shown.y + shown.height / 2), "click", "--repeat", std::to_string(notches),
                          "--delay", "30", entry < top ? "4" : "5"});
        // Waits for top to change so the next turn is computed from the new position.
        screen = lookUntil([&](const Screen& s) { return dropped(s) != nullptr && dropped(s)->list.top != top; },
                           "the list " + std::to_string(list.id) + " turned by the wheel", 5s);
    }
    const Window* shown = dropped(screen);
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(entry, shown->list.top);
    ASSERT_LT(entry, shown->list.top + shown->list.visibleEntries()) << "entry " << entry << " out of sight";
    Control row;
    row.x = shown->clientX;
    // clientX - x is one border, taken off both sides.
    row.width = shown->width - 2 * (shown->clientX - shown->x) - 20;  // left of a scroll bar
    // For example, itemHeight 16, entry 20 and top 13 give clientY + 112, the top of the entry's
    // row; click then aims at its middle.
    row.y = shown->clientY + shown->list.itemHeight * (entry - shown->list.top);
    row.height = shown->list.itemHeight;
    click(row);
}

}  // namespace wingui
