// What both windows must do, written once: the port box (restoring the kept port, typing, choosing,
// the drop-down, the simulated PLC, the saved position), drops, the information line's width, F1's user
// guide and the command line. Each table runs against the window model itself (tests/session), the Qt window offscreen
// (tests/app) and the Win32 window under wine (tests/winapp), each through a driver that does what a
// user does in that window and reads back what it shows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "addrtools/messages.h"
#include "common/utf8_path.h"
#include "dialogs/messages.h"
#include "host/serial_ports.h"
#include "session/guide.h"
#include "session/messages.h"
#include "session/window_model.h"
#include "session/window_options.h"
#include "settings/system_settings.h"
#include "support/temp_dir.h"

namespace wpgtest {

// A port system of the test's own: the ports it lists, and the unlisted devices that are still there.
class TestPorts : public session::PortSystem {
public:
    std::vector<host::PortInfo> listed;
    std::vector<std::string> present;

    void list(std::string_view device, std::string_view description = {}) {
        host::PortInfo port;
        port.device = device;
        port.description = description;
        listed.push_back(std::move(port));
    }
    std::vector<host::PortInfo> listPorts() const override { return listed; }
    bool keptPortStillThere(const std::string& device) const override {
        for (const std::string& there : present)
            if (there == device) return true;
        return false;
    }
};

// F1's system of the test's own: the program in ROOT/bin/ of a folder tree, the language it states, and a
// viewer that notes each file it is asked to show and shows it or not.
class TestGuide : public session::GuideSystem {
public:
    std::filesystem::path root;
    std::string language;
    bool viewerShows = true;
    mutable std::vector<std::string> shown;

    std::string userLanguage() const override { return language; }
    std::string executableFolder() const override { return common::utf8FromPath(root / "bin" / ""); }
    bool open(const std::string& file) const override {
        shown.push_back(file);
        return viewerShows;
    }
};

// A box F1 showed: its caption, the system's text, the English beneath it, and whether it stands over the
// query window rather than the main window.
struct HelpBox {
    std::string caption;
    std::string text;
    std::string detail;
    bool overQueryWindow = false;
};

// What a user does to a window and what the window shows, for one toolkit.
class WindowDriver {
public:
    virtual ~WindowDriver() = default;

    // A fresh window on a folder of its own, whose plc_sys.ini holds `settings` (no file when empty), on
    // the ports `ports` has. `ports` outlives the window.
    virtual void start(std::string_view settings, const session::PortSystem& ports) = 0;
    // Whether this window has the simulated PLC (the Windows window has not: plcsim is a Linux program).
    virtual bool hasSimulatedPlc() const = 0;
    virtual void useSimulatedPlc(const std::string& device) = 0;

    // The port box: text typed over what it shows (the box keeps the keyboard), an entry picked, the
    // list dropped down and closed again, the box left with the keyboard.
    virtual void typePort(const std::string& text) = 0;
    virtual void choosePort(int entry) = 0;
    virtual void dropDownPorts() = 0;
    virtual void leavePorts() = 0;
    virtual std::string portShown() = 0;  // the box's text
    virtual int portEntry() = 0;          // the entry shown, or -1
    virtual std::vector<std::string> portEntries() = 0;

    // 写入程序 pressed; the boxes it shows are closed.
    virtual void write() = 0;
    // A choice in port 1's baud list, which saves the settings.
    virtual void chooseBaud(int position) = 0;
    // The device the link opens now.
    virtual std::string linkPort() = 0;
    virtual std::optional<settings::SystemSettings> saved() = 0;

    // A program file in the window's folder, compiled from a one-rung program; its full path.
    virtual std::string programFile(const std::string& name) = 0;
    // Files dropped on the window, by their full paths.
    virtual void drop(const std::vector<std::string>& paths) = 0;
    virtual std::string pathShown() = 0;

    // The progress bar shown or hidden as a download does it; the places of the information line, of
    // the bar, and of the information line's row of the control table, in the window's own units.
    virtual void showProgress(bool shown) = 0;
    virtual session::Rect infoLine() = 0;
    virtual session::Rect progressBar() = 0;
    virtual session::Rect infoLineRow() = 0;

    // F1 pressed in a fresh window whose system is `guide`: in the main window, or in the expansion module
    // query window opened from it (its greeting box closed first). The boxes F1 showed.
    virtual std::vector<HelpBox> pressHelp(const session::GuideSystem& guide, bool inQueryWindow) = 0;
};

// ---------------------------------------------------------------------------------------------------
// The port box

struct ListedPort {
    std::string_view device;  // empty: no port
    std::string_view description;
};

enum class Then { Nothing, ChooseBaud, Leave, Write };

struct PortCase {
    std::string_view name;
    // The stored [sysset] lines; empty for a first start.
    std::string_view settings;
    std::array<ListedPort, 2> listed;
    std::string_view present;    // an unlisted device that is still there
    std::string_view simulated;  // the simulated PLC's device, chosen after start-up
    std::string_view typed;      // typed into the box after start-up
    int chosen;                  // the entry then picked; -1 for none
    std::string_view plugged;    // a port the system lists first from then on, seen as the list drops down
    Then then;
    // What the window shows afterwards, and what the link opens.
    std::string_view shown;
    int entry;
    std::string_view linkPort;
    // What is saved after `then` (not looked at after Then::Nothing).
    int savedComId;
    std::string_view savedComPort;
};

inline constexpr ListedPort kCom3{"COM3", "USB-SERIAL CH340"};
inline constexpr ListedPort kCom5{"COM5", ""};
inline constexpr ListedPort kNone{};

// clang-format off
inline constexpr PortCase kPortCases[] = {
//   name                                  settings                                     listed          present  simulated      typed    chosen plugged  then              shown                       entry link      saved id, port
    {"kept port restored by its device",   "com_id=0\r\ncom_port=COM5\r\n",             {kCom3, kCom5}, "",      "",            "",      -1,    "",      Then::ChooseBaud, "COM5",                     1,    "COM5",    1,  "COM5"},
    {"kept port restored as typed",        "com_id=0\r\ncom_port=COM12\r\n",            {kCom3, kNone}, "COM12", "",            "",      -1,    "",      Then::ChooseBaud, "COM12",                    -1,   "COM12",   -1, "COM12"},
    {"kept port that is gone is missing",  "com_id=0\r\ncom_port=COM37\r\n",            {kCom3, kNone}, "",      "",            "",      -1,    "",      Then::ChooseBaud, "COM37 (未找到)",           -1,   "",        0,  "COM37"},
    {"leaving the missing mark keeps it",  "com_id=0\r\ncom_port=COM37\r\n",            {kCom3, kNone}, "",      "",            "",      -1,    "",      Then::Leave,      "COM37 (未找到)",           -1,   "",        0,  "COM37"},
    {"a refill keeps the missing mark",    "com_id=0\r\ncom_port=COM37\r\n",            {kCom3, kNone}, "",      "",            "",      -1,    "COM4",  Then::ChooseBaud, "COM37 (未找到)",           -1,   "",        0,  "COM37"},
    {"a missing port that is back",        "com_id=0\r\ncom_port=COM37\r\n",            {kCom3, kNone}, "",      "",            "",      -1,    "COM37", Then::ChooseBaud, "COM37",                    0,    "COM37",   0,  "COM37"},
    {"no kept device: the position",       "com_id=1\r\n",                              {kCom3, kCom5}, "",      "",            "",      -1,    "",      Then::ChooseBaud, "COM5",                     1,    "COM5",    1,  "COM5"},
    {"a position past the list: none",     "com_id=4\r\n",                              {kCom3, kCom5}, "",      "",            "",      -1,    "",      Then::ChooseBaud, "",                         -1,   "",        -1, ""},
    {"an empty list saves -1",             "",                                          {kNone, kNone}, "",      "",            "",      -1,    "",      Then::ChooseBaud, "",                         -1,   "",        -1, ""},
    {"a port typed, then write takes it",  "",                                          {kCom3, kNone}, "",      "",            " COM9 ", -1,   "",      Then::Write,      "COM9",                     -1,   "COM9",    -1, "COM9"},
    {"typing over the missing mark",       "com_id=0\r\ncom_port=COM37\r\n",            {kCom3, kNone}, "",      "",            "COM9",  -1,    "",      Then::Write,      "COM9",                     -1,   "COM9",    -1, "COM9"},
    {"a typed port is taken on leaving",   "",                                          {kCom3, kNone}, "",      "",            "COM6",  -1,    "",      Then::Leave,      "COM6",                     -1,   "COM6",    -1, "COM6"},
    {"a listed port typed is its entry",   "",                                          {kCom3, kCom5}, "",      "",            "COM5",  -1,    "",      Then::Write,      "COM5",                     1,    "COM5",    1,  "COM5"},
    {"an entry picked is saved",           "",                                          {kCom5, kCom3}, "",      "",            "",      1,     "",      Then::Nothing,    "COM3 (USB-SERIAL CH340)",  1,    "COM3",    1,  "COM3"},
    {"a port plugged in before moves it",  "com_id=0\r\ncom_port=COM5\r\n",             {kCom5, kNone}, "",      "",            "",      -1,    "COM2",  Then::ChooseBaud, "COM5",                     1,    "COM5",    1,  "COM5"},
    {"the simulated PLC is never saved",   "com_id=0\r\ncom_port=COM3\r\n",             {kCom3, kNone}, "",      "/dev/pts/77", "",      -1,    "",      Then::ChooseBaud, "/dev/pts/77",              0,    "/dev/pts/77", 0, "COM3"},
    {"beside it, system positions count",  "",                                          {kCom3, kCom5}, "",      "/dev/pts/77", "",      2,     "",      Then::ChooseBaud, "COM5",                     2,    "COM5",    1,  "COM5"},
};
// clang-format on

// The ports a case's system lists, with `plugged` first once it is plugged in.
inline void listPorts(TestPorts& ports, const PortCase& c, bool plugged) {
    ports.listed.clear();
    if (plugged && !c.plugged.empty()) ports.list(c.plugged);
    for (const ListedPort& port : c.listed)
        if (!port.device.empty()) ports.list(port.device, port.description);
}

inline void runPortCases(WindowDriver& window) {
    for (const PortCase& c : kPortCases) {
        SCOPED_TRACE(c.name);
        if (!c.simulated.empty() && !window.hasSimulatedPlc()) continue;
        TestPorts ports;
        listPorts(ports, c, false);
        if (!c.present.empty()) ports.present.emplace_back(c.present);
        const std::string settings = c.settings.empty() ? std::string() : "[sysset]\r\n" + std::string(c.settings);
        window.start(settings, ports);
        if (!c.simulated.empty()) window.useSimulatedPlc(std::string(c.simulated));
        if (!c.typed.empty()) window.typePort(std::string(c.typed));
        if (c.chosen >= 0) window.choosePort(c.chosen);
        if (!c.plugged.empty()) {
            listPorts(ports, c, true);
            window.dropDownPorts();
        }
        if (c.then == Then::ChooseBaud) window.chooseBaud(3);
        if (c.then == Then::Leave) window.leavePorts();
        if (c.then == Then::Write) window.write();

        // The simulated PLC first, then each listed port by its device and its adapter.
        std::vector<std::string> labels;
        if (!c.simulated.empty()) labels.emplace_back(c.simulated);
        for (const host::PortInfo& port : ports.listed)
            labels.push_back(port.description.empty() ? port.device : port.device + " (" + port.description + ")");
        EXPECT_EQ(window.portEntries(), labels);
        EXPECT_EQ(window.portShown(), c.shown);
        EXPECT_EQ(window.portEntry(), c.entry);
        EXPECT_EQ(window.linkPort(), c.linkPort);
        if (c.then == Then::Nothing && c.chosen < 0) continue;
        const std::optional<settings::SystemSettings> saved = window.saved();
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->comId, c.savedComId);
        EXPECT_EQ(saved->comPort, c.savedComPort);
    }
}

// ---------------------------------------------------------------------------------------------------
// Drops

struct DropCase {
    std::string_view name;
    std::array<std::string_view, 2> files;  // dropped together; empty names are none
    bool opens;                             // the first file opens
};

// clang-format off
inline constexpr DropCase kDropCases[] = {
    {"a text file",             {"notes.txt", ""},               false},
    {"two program files",       {"blink.wpg", "conveyor.wpg"},   false},
    {"a name without a suffix", {"blink", ""},                   false},
    {"a suffix in capitals",    {"BLINK.WPG", ""},               true},
    {"one program file",        {"blink.wpg", ""},               true},
};
// clang-format on

inline void runDropCases(WindowDriver& window) {
    TestPorts ports;
    window.start({}, ports);
    for (const DropCase& c : kDropCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> paths;
        for (const std::string_view file : c.files)
            if (!file.empty()) paths.push_back(window.programFile(std::string(file)));
        const std::string before = window.pathShown();
        window.drop(paths);
        EXPECT_EQ(window.pathShown(), c.opens ? paths.front() : before);
    }
}

// ---------------------------------------------------------------------------------------------------
// The information line

struct InfoLineCase {
    std::string_view name;
    bool barShown;
};

inline constexpr InfoLineCase kInfoLineCases[] = {
    {"beside the bar: the table's place", true},
    {"alone: to the bar's right edge", false},
    {"beside it again", true},
};

inline void runInfoLineCases(WindowDriver& window) {
    TestPorts ports;
    window.start({}, ports);
    const session::Rect row = window.infoLineRow();
    for (const InfoLineCase& c : kInfoLineCases) {
        SCOPED_TRACE(c.name);
        window.showProgress(c.barShown);
        const session::Rect line = window.infoLine();
        const session::Rect bar = window.progressBar();
        if (c.barShown) {
            EXPECT_EQ(line, row);
            EXPECT_LT(line.right(), bar.x) << "the bar has its room";
        } else {
            EXPECT_EQ(line, (session::Rect{row.x, row.y, bar.right() - row.x, row.height}));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// F1: the user guide

struct HelpCase {
    std::string_view name;
    std::string_view language;              // as the system states it
    std::array<std::string_view, 2> guides;  // the files there, from the tree's root; empty ones are none
    bool viewerShows;
    bool inQueryWindow;
    // What follows: the file the viewer is asked to show (none when empty), and the box (none when empty).
    std::string_view shown;
    std::string_view box;
};

inline constexpr std::string_view kBesideZh = "bin/docs/guide.zh-CN.html";
inline constexpr std::string_view kBesideEn = "bin/docs/guide.en.html";
inline constexpr std::string_view kInstalledZh = "share/doc/plcburn/docs/guide.zh-CN.html";
inline constexpr std::string_view kInstalledEn = "share/doc/plcburn/docs/guide.en.html";

// clang-format off
inline constexpr HelpCase kHelpCases[] = {
//   name                                          language       guides                        viewer query  shown         box
    {"no language stated: Chinese",                "",            {kBesideZh, kBesideEn},       true,  false, kBesideZh,    ""},
    {"an English system: English",                 "en_US.UTF-8", {kBesideZh, kBesideEn},       true,  false, kBesideEn,    ""},
    {"installed: the package's folder",            "de_DE",       {kInstalledZh, kInstalledEn}, true,  false, kInstalledEn, ""},
    {"beside the program before installed",        "zh_CN.UTF-8", {kInstalledZh, kBesideZh},    true,  false, kBesideZh,    ""},
    {"the user's language before the first folder", "en",        {kBesideZh, kInstalledEn},    true,  false, kInstalledEn, ""},
    {"only the other language's guide",            "en_GB",       {kBesideZh, ""},              true,  false, kBesideZh,    ""},
    {"from the query window",                      "",            {kInstalledZh, ""},           true,  true,  kInstalledZh, ""},
    {"no guide: the box",                          "en_US",       {"", ""},                     true,  false, "",           session::text::kGuideMissing},
    {"no guide, over the query window",            "",            {"", ""},                     true,  true,  "",           session::text::kGuideMissing},
    {"the viewer would not: the box",              "",            {kBesideZh, ""},              false, false, kBesideZh,    session::text::kGuideNotOpened},
    {"the viewer would not, in the query window",  "en",          {kBesideEn, ""},              false, true,  kBesideEn,    session::text::kGuideNotOpened},
};
// clang-format on

// A folder of the tree as the window names it: the system's separators, nothing to resolve.
inline std::string treeFolder(const std::filesystem::path& root, std::string_view folder) {
    return common::utf8FromPath((root / common::pathFromUtf8(folder)).lexically_normal().make_preferred());
}

inline void runHelpCases(WindowDriver& window) {
    for (const HelpCase& c : kHelpCases) {
        SCOPED_TRACE(c.name);
        TempDir tree;
        TestGuide guide;
        guide.root = tree.path();
        guide.language = c.language;
        guide.viewerShows = c.viewerShows;
        for (const std::string_view file : c.guides) {
            if (file.empty()) continue;
            std::filesystem::create_directories((tree.path() / common::pathFromUtf8(file)).parent_path());
            writeText(tree.path() / common::pathFromUtf8(file), "<html></html>");
        }
        const std::vector<HelpBox> boxes = window.pressHelp(guide, c.inQueryWindow);

        if (c.shown.empty()) {
            EXPECT_EQ(guide.shown, std::vector<std::string>{});
        } else {
            ASSERT_EQ(guide.shown.size(), 1u);
            EXPECT_TRUE(std::filesystem::equivalent(common::pathFromUtf8(guide.shown[0]),
                                                    tree.path() / common::pathFromUtf8(c.shown)))
                << guide.shown[0];
        }
        if (c.box.empty()) {
            EXPECT_EQ(boxes.size(), 0u) << boxes.front().text;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        const HelpBox& box = boxes.front();
        EXPECT_EQ(box.text, c.box);
        EXPECT_EQ(box.overQueryWindow, c.inQueryWindow);
        EXPECT_EQ(box.caption, c.inQueryWindow ? addrtools::kQueryWindowCaption : dialogs::text::kCaption);
        // Beneath: every folder looked in when there is no guide, else the guide the viewer would not show.
        const std::vector<std::string> named =
            c.box == session::text::kGuideMissing
                ? std::vector<std::string>{treeFolder(tree.path(), "bin/docs"),
                                           treeFolder(tree.path(), "share/doc/plcburn/docs")}
                : std::vector<std::string>{treeFolder(tree.path(), c.shown)};
        for (const std::string& path : named) EXPECT_NE(box.detail.find(path), std::string::npos) << box.detail;
    }
}

// ---------------------------------------------------------------------------------------------------
// The command line

// What a command line gives: the options, or the refusal's text.
struct OptionsOutcome {
    std::string_view programFile;
    std::string_view settingsPath;
    bool help;
    bool simulate;
    std::string_view simulatorArguments;
    std::string_view error;  // not empty: refused with this text
};

constexpr OptionsOutcome opens(std::string_view programFile, std::string_view settingsPath = {}) {
    return {programFile, settingsPath, false, false, {}, {}};
}
constexpr OptionsOutcome help() { return {{}, {}, true, false, {}, {}}; }
constexpr OptionsOutcome simulates(std::string_view arguments) { return {{}, {}, false, true, arguments, {}}; }
constexpr OptionsOutcome refuses(std::string_view error) { return {{}, {}, false, false, {}, error}; }

struct OptionsCase {
    std::array<std::string_view, 4> arguments;  // empty ones are none
    OptionsOutcome linux;
    OptionsOutcome windows;
};

inline constexpr OptionsOutcome kLinuxOnly = refuses(session::text::kSimulateLinuxOnly);
inline constexpr OptionsOutcome kNotIni = refuses("the settings file must be named *.ini: line2.txt");

// clang-format off
inline constexpr OptionsCase kOptionsCases[] = {
//   arguments                                            Linux                                                Windows
    {{},                                                  opens(""),                                           opens("")},
    {{"C:\\Users\\工程师\\传送带.wpg"},                   opens("C:\\Users\\工程师\\传送带.wpg"),              opens("C:\\Users\\工程师\\传送带.wpg")},
    {{"--settings", "/w/line2.ini", "a.wpg"},             opens("a.wpg", "/w/line2.ini"),                      opens("a.wpg", "/w/line2.ini")},
    {{"--settings=line2.ini"},                            opens("", "line2.ini"),                              opens("", "line2.ini")},
    {{"--settings", "line2.INI"},                         refuses("the settings file must be named *.ini: line2.INI"), opens("", "line2.INI")},
    {{"-h"},                                              help(),                                              help()},
    {{"a.wpg", "b.wpg", "--help"},                        help(),                                              help()},
    {{"/?"},                                              opens("/?"),                                         help()},
    {{"--simulate", "--sim-args", "--drop 0.1 --seed 3"}, simulates("--drop 0.1 --seed 3"),                    kLinuxOnly},
    {{"--sim-args=--fault silent", "--simulate"},         simulates("--fault silent"),                         kLinuxOnly},
    {{"--simulate"},                                      simulates(""),                                       kLinuxOnly},
    {{"--sim-args", "--pace"},                            refuses("--sim-args goes with --simulate"),          kLinuxOnly},
    {{"--", "-odd.wpg"},                                  opens("-odd.wpg"),                                   opens("-odd.wpg")},
    {{"a.wpg", "b.wpg"},                                  refuses("one program file at a time"),               refuses("one program file at a time")},
    {{"--settings"},                                      refuses("--settings needs a file name"),             refuses("--settings needs a file name")},
    {{"--settings", "line2.txt"},                         kNotIni,                                             kNotIni},
    {{"--settings", ".ini"},                              refuses("the settings file must be named *.ini: .ini"), refuses("the settings file must be named *.ini: .ini")},
    {{"--simulate=yes"},                                  refuses("unknown option: --simulate=yes"),           refuses("unknown option: --simulate=yes")},
    {{"--port", "/dev/ttyUSB0"},                          refuses("unknown option: --port"),                   refuses("unknown option: --port")},
};
// clang-format on

// `parse` is a window's own command line, given the arguments without the program's name; `windows`
// says which column of expectations is its.
template <typename Parse>
void runOptionsCases(Parse parse, bool windows) {
    for (const OptionsCase& c : kOptionsCases) {
        std::vector<std::string> arguments;
        std::string shown;
        for (const std::string_view argument : c.arguments)
            if (!argument.empty()) {
                arguments.emplace_back(argument);
                shown += "[" + std::string(argument) + "]";
            }
        SCOPED_TRACE(shown);
        const OptionsOutcome& expected = windows ? c.windows : c.linux;
        const session::ParsedWindowOptions parsed = parse(arguments);
        if (!expected.error.empty()) {
            EXPECT_FALSE(parsed.options.has_value());
            EXPECT_EQ(parsed.error, expected.error);
            continue;
        }
        ASSERT_TRUE(parsed.options.has_value()) << parsed.error;
        EXPECT_EQ(parsed.options->programFile, expected.programFile);
        EXPECT_EQ(parsed.options->settingsPath, expected.settingsPath);
        EXPECT_EQ(parsed.options->help, expected.help);
        EXPECT_EQ(parsed.options->simulate, expected.simulate);
        EXPECT_EQ(parsed.options->simulatorArguments, expected.simulatorArguments);
    }
}

}  // namespace wpgtest
