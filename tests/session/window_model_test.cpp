// The window model on its own: the shared window cases (tests/support/window_cases.h) through a window
// of plain state that draws what the model says, and what only the model shows (the lists' refills, the
// window's own changes, the query window's place, the usage text).
#include "session/window_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dialogs/control_table.h"
#include "download/scripted_modbus.h"
#include "recording_session_view.h"
#include "session/message_policy.h"
#include "session/settings_place.h"
#include "session/window_options.h"
#include "support/program_source.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"

namespace session {
namespace {

using settings::ListId;

// The control table's place of a row, in dialog units.
Rect rowPlace(int id) {
    for (const dialogs::ControlRow& row : dialogs::kControls)
        if (row.id == id) return {row.x, row.y, row.w, dialogs::shownHeight(row)};
    ADD_FAILURE() << "no row " << id;
    return {};
}

// A window that keeps what it was told to draw, as a toolkit's controls would.
class ModelWindow : public wpgtest::WindowDriver {
public:
    void start(std::string_view settings, const PortSystem& ports) override { start(settings, ports, noGuide); }
    void start(std::string_view settings, const PortSystem& ports, const GuideSystem& guide) {
        model.reset();
        dir = std::make_unique<wpgtest::TempDir>();
        if (!settings.empty()) wpgtest::writeText(dir->path() / "plc_sys.ini", settings);
        store = openWindowSettings((dir->path() / "plc_sys.ini").string());
        model = std::make_unique<WindowModel>(modbus, view, view, *store, guide, ports);
        model->startUp();
        draw();
    }
    bool hasSimulatedPlc() const override { return true; }
    void useSimulatedPlc(const std::string& device) override {
        model->useSimulatedPlc(device);
        draw();
    }
    void typePort(const std::string& text) override { shownText = text; }
    void choosePort(int entry) override {
        shownEntry = entry;
        shownText = model->portBox().entries.at(static_cast<std::size_t>(entry)).label;
        model->portChosen(entry);
        draw();
    }
    void dropDownPorts() override {
        model->portListDropping(shownText);
        draw();
    }
    void leavePorts() override {
        model->portTextTaken(shownText);
        draw();
    }
    std::string portShown() override { return shownText; }
    int portEntry() override { return shownEntry; }
    std::vector<std::string> portEntries() override {
        std::vector<std::string> labels;
        for (const PortEntry& entry : model->portBox().entries) labels.push_back(entry.label);
        return labels;
    }
    void write() override {
        model->OnWriteProgram(shownText);
        draw();
    }
    void chooseBaud(int position) override { model->chooseEntry({ListId::Baud, 0}, position); }
    std::string linkPort() override { return model->session().linkPort(); }
    std::optional<settings::SystemSettings> saved() override { return settings::readSettings(dir->folder()); }
    std::string programFile(const std::string& name) override {
        const auto compiled = wpgtest::compileSource("LD X0\nOUT Y0\nEND");
        return dir->write(name, compiled.bytes);
    }
    void drop(const std::vector<std::string>& paths) override {
        if (const std::optional<std::string> file = droppedProgramFile(paths)) model->session().OnOpenFile(*file);
    }
    std::string pathShown() override { return view.path; }
    void showProgress(bool shown) override { barShown = shown; }
    Rect infoLine() override { return infoLinePlace(infoLineRow(), progressBar(), barShown); }
    Rect progressBar() override { return rowPlace(dialogs::ctl::kProgressBar); }
    Rect infoLineRow() override { return rowPlace(dialogs::ctl::kInfoLine); }
    // Each window's boxes go to a sink of its own, captioned as the window draws them.
    std::vector<wpgtest::HelpBox> pressHelp(const GuideSystem& guide, bool inQueryWindow) override {
        class Boxes : public common::MessageSink {
        public:
            Boxes(std::string_view caption, bool query) : m_caption(caption), m_query(query) {}
            void show(const common::Message& message) override {
                const BoxLook look = boxLook(message, m_caption);
                seen.push_back({look.caption, look.text, look.detail, m_query});
            }
            std::vector<wpgtest::HelpBox> seen;

        private:
            std::string_view m_caption;
            bool m_query;
        };
        start({}, noPorts, guide);
        Boxes main(dialogs::text::kCaption, false);
        Boxes query(addrtools::kQueryWindowCaption, true);
        model->OnHelp(inQueryWindow ? query : main);
        std::vector<wpgtest::HelpBox> boxes = std::move(main.seen);
        boxes.insert(boxes.end(), query.seen.begin(), query.seen.end());
        return boxes;
    }

    std::unique_ptr<wpgtest::TempDir> dir;
    download::testing::ScriptedModbus modbus;
    testing::RecordingSessionView view;
    std::unique_ptr<SettingsFile> store;
    std::unique_ptr<WindowModel> model;
    wpgtest::TestGuide noGuide;  // F1 is pressHelp's, on a window of its own
    wpgtest::TestPorts noPorts;

private:
    void draw() {
        if (!model->takePortBoxChange()) return;
        const PortBox& box = model->portBox();
        shownEntry = box.chosen;
        shownText = box.chosen >= 0 ? box.entries[static_cast<std::size_t>(box.chosen)].label : box.text;
    }

    std::string shownText;
    int shownEntry = -1;
    bool barShown = false;
};

TEST(WindowCases, PortBox) {
    ModelWindow window;
    wpgtest::runPortCases(window);
}

TEST(WindowCases, Drops) {
    ModelWindow window;
    wpgtest::runDropCases(window);
}

TEST(WindowCases, InformationLine) {
    ModelWindow window;
    wpgtest::runInfoLineCases(window);
}

TEST(WindowCases, Help) {
    ModelWindow window;
    wpgtest::runHelpCases(window);
}

TEST(WindowCases, CommandLine) {
    wpgtest::runOptionsCases([](std::span<const std::string> args) { return parseWindowOptions(args, kLinuxWindow); },
                             false);
    wpgtest::runOptionsCases([](std::span<const std::string> args) { return parseWindowOptions(args, kWindowsWindow); },
                             true);
}

// A list is refilled when its entries change, not at every redraw; a choice made while the window draws
// is its own change and neither saves nor counts.
TEST(WindowModel, ListsRefillWhatChangedAndDropTheWindowsOwnChanges) {
    ModelWindow window;
    wpgtest::TestPorts ports;
    window.start({}, ports);
    WindowModel& model = *window.model;
    EXPECT_TRUE(model.showList({ListId::Protocol, 1}).refill) << "never filled";
    EXPECT_FALSE(model.showList({ListId::Protocol, 1}).refill);
    EXPECT_EQ(model.chooseEntry({ListId::Mode, 1}, 1), WindowModel::Choice::Taken);
    const ListShown protocol = model.showList({ListId::Protocol, 1});
    EXPECT_TRUE(protocol.refill) << "the master's protocols";
    EXPECT_EQ(protocol.entries.size(), 3u);
    EXPECT_EQ(protocol.position, 0);
    EXPECT_FALSE(model.showList({ListId::Station, 1}).enabled);

    {
        const auto drawing = model.drawing();
        EXPECT_EQ(model.chooseEntry({ListId::Baud, 0}, 2), WindowModel::Choice::Dropped);
        model.portTextTaken("COM8");
    }
    EXPECT_EQ(window.saved()->positions.ports[plc::kPort1].baud, 9) << "the default, unsaved over";
    EXPECT_EQ(model.session().linkPort(), "");
    EXPECT_EQ(model.chooseEntry({ListId::Model}, 0), WindowModel::Choice::ModelChanged);
    EXPECT_EQ(model.modelPosition(), 0);
}

// The port box's tip names the whole device, and the missing port's tip its mark.
TEST(WindowModel, PortTipIsTheWholeDevice) {
    ModelWindow window;
    wpgtest::TestPorts ports;
    ports.list("/dev/ttyUSB0", "FT232R USB UART");
    window.start("[sysset]\r\ncom_port=/dev/ttyUSB3\r\n", ports);
    EXPECT_EQ(window.model->portBox().tip, "/dev/ttyUSB3 (未找到)");
    window.choosePort(0);
    EXPECT_EQ(window.portShown(), "/dev/ttyUSB0 (FT232R USB UART)");
    EXPECT_EQ(window.model->portBox().tip, "/dev/ttyUSB0");
}

// Centred on the main window by the integer halves of its edges' sums, then moved onto the screen.
TEST(WindowModel, QueryWindowOpensCentredAndOnTheScreen) {
    const Rect screen{0, 0, 1280, 1024};
    struct Case {
        const char* name;
        Rect main;
        Rect screen;
        Rect expected;
    };
    const Case cases[] = {
        {"centred", {100, 50, 660, 601}, screen, {148, 87, 564, 527}},
        {"odd sums round towards zero", {101, 51, 661, 602}, screen, {149, 88, 564, 527}},
        {"past the left and top", {-400, -300, 660, 601}, screen, {0, 0, 564, 527}},
        {"past the right and bottom", {1000, 900, 660, 601}, screen, {716, 497, 564, 527}},
        {"a second screen to the right", {1400, 100, 660, 601}, {1280, 0, 1920, 1080}, {1448, 137, 564, 527}},
        {"a screen smaller than the window", {0, 0, 400, 300}, {0, 0, 500, 400}, {0, 0, 564, 527}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(queryWindowPlace(c.main, 564, 527, c.screen), c.expected) << c.name;
}

// What a drop names beyond the window cases: something that is no local file, a folder with a dot.
TEST(WindowModel, DroppedProgramFileNeedsOneLocalWpgFile) {
    const std::vector<std::string> empty;
    EXPECT_FALSE(droppedProgramFile(empty));
    EXPECT_FALSE(droppedProgramFile(std::vector<std::string>{""}));
    EXPECT_FALSE(droppedProgramFile(std::vector<std::string>{"/w/old.wpg/notes"}));
    EXPECT_FALSE(droppedProgramFile(std::vector<std::string>{"C:\\old.wpg\\notes"}));
    EXPECT_EQ(droppedProgramFile(std::vector<std::string>{"/w/a.b/c.Wpg"}), "/w/a.b/c.Wpg");
}

// The usage lists the options this window takes, and only those.
TEST(WindowOptions, UsageNamesWhatThePlatformTakes) {
    const std::string linux = windowUsage(kLinuxWindow);
    const std::string windows = windowUsage(kWindowsWindow);
    EXPECT_TRUE(linux.starts_with("Usage: plcburn-gui [options] [FILE.wpg]\n")) << linux;
    for (const std::string_view option : {"--help", "--settings <FILE.ini>", "--simulate", "--sim-args", "FILE.wpg"})
        EXPECT_NE(linux.find(option), std::string::npos) << option;
    EXPECT_NE(windows.find("--settings <FILE.ini>"), std::string::npos);
    EXPECT_EQ(windows.find("--simulate"), std::string::npos);
    EXPECT_EQ(windows.find("--sim-args"), std::string::npos);
}

TEST(WindowOptions, PathsFromTheCommandLineBecomeFull) {
    EXPECT_EQ(fullPath(""), "");
    EXPECT_EQ(fullPath("a.wpg"), (std::filesystem::current_path() / "a.wpg").string());
    // Already whole: "/w/a.wpg" here, "Z:\\w\\a.wpg" on Windows, where "/w/a.wpg" still lacks its drive.
    const std::string whole = (std::filesystem::current_path().root_path() / "w" / "a.wpg").string();
    EXPECT_EQ(fullPath(whole), whole);
}

// One place for the window's own settings file, which plcburn reads too.
TEST(SettingsPlace, TheWindowsFileIsPlcSysIniInTheSettingsFolder) {
    const std::string path = windowSettingsPath();
    EXPECT_TRUE(path.ends_with("plc_sys.ini")) << path;
    EXPECT_EQ(windowSettingsFile(SettingsFile::Access::ReadOnly).path(), path);
}

}  // namespace
}  // namespace session
