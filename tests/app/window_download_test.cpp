// Whole downloads by clicking 写入程序 against the simulated PLC on a pseudo-terminal, stopping one
// half-way, trying to close the window half-way, and the simulated PLC that --simulate starts.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <functional>

#include "app/simulated_plc.h"
#include "host/simulator_process.h"
#include "plc/models.h"
#include "settings/system_settings.h"
#include "support/expected_image.h"
#include "support/program_source.h"
#include "window_fixture.h"

namespace apptest {
namespace {

namespace ctl = dialogs::ctl;
using namespace std::chrono_literals;

constexpr int kDownloadTimeoutMs = 60'000;
// A few pages at the line's pace take seconds; a loader that never comes up, for ever.
constexpr int kSimulatedTimeoutMs = 20'000;

// More than one page under either loader (fewer moves: a few 1 KiB pages), with constants that show up
// in the image.
std::string pagesLongProgram(int moves = 600) {
    std::string source = "LD M8000\n";
    for (int i = 0; i < moves; ++i) source += "MOV K" + std::to_string(1000 + i) + " D" + std::to_string(i % 50) + "\n";
    return source + "OUT Y0\nEND\n";
}

// How many of this process's file descriptors have the device open.
int openHandlesOn(const std::string& device) {
    std::error_code error;
    const auto target = std::filesystem::canonical(device, error);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == target) ++count;
    }
    return count;
}

// Writes down when the progress bar shows and hides and when the write button turns on and off.
class Watch : public QObject {
public:
    std::vector<std::string> seen;

    Watch(QWidget* bar, QWidget* writeButton) : m_bar(bar), m_button(writeButton) {
        bar->installEventFilter(this);
        writeButton->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == m_bar && event->type() == QEvent::Show) note("bar shown");
        if (object == m_bar && event->type() == QEvent::Hide) note("bar hidden");
        if (object == m_button && event->type() == QEvent::EnabledChange)
            note(m_button->isEnabled() ? "buttons on" : "buttons off");
        return false;
    }

private:
    void note(const std::string& what) {
        if (seen.empty() || seen.back() != what) seen.push_back(what);
    }
    QWidget* m_bar;
    QWidget* m_button;
};

class DownloadTest : public WindowTest {
protected:
    host::SimulatorProcess simulator;
    std::string port;

    std::string dumpPath() const { return (dir.path() / "flash.bin").string(); }

    void startPlc(int model, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--protocol", std::string(plc::modelAt(model)->simulatorProtocol), "--dump", dumpPath(), "--seed", "5"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        port = simulator.start(args, error);
        ASSERT_FALSE(port.empty()) << error;
    }

    // A window on a settings file naming the model, with the program opened and the simulator's
    // pseudo-terminal typed into the port list.
    void startWindowOn(int model, const std::vector<std::uint8_t>& file) {
        writeSettings("[sysset]\r\nplc_model=" + std::to_string(model) + "\r\n");
        startWindow();
        window->openProgramFile(QString::fromStdString(dir.write("large.wpg", file)));
        auto* ports = find<QComboBox>(ctl::kPortList);
        ports->lineEdit()->clear();
        QTest::keyClicks(ports->lineEdit(), QString::fromStdString(port));
    }

    void clickWrite() { find<QPushButton>(ctl::kWriteButton)->click(); }

    // `file` burning into the 1 KiB loader at the line's pace, caught half-way: the bar shows and has
    // moved. Null when it never got there.
    QProgressBar* burnHalfWay(const std::vector<std::uint8_t>& file) {
        startPlc(1, {"--pace"});
        startWindowOn(1, file);
        auto* bar = find<QProgressBar>(ctl::kProgressBar);
        clickWrite();
        return QTest::qWaitFor([&] { return bar->isVisible() && bar->value() > 0; }, kDownloadTimeoutMs) ? bar
                                                                                                         : nullptr;
    }
    bool linkOpen() const { return window->session().link().linkOpen(); }
    QString infoLine() const { return find<QLabel>(ctl::kInfoLine)->text(); }
};

class WholeDownload : public DownloadTest, public ::testing::WithParamInterface<int> {};

TEST_P(WholeDownload, ClickingWriteBurnsTheImage) {
    const int model = GetParam();
    const auto file = wpgtest::compileSource(pagesLongProgram()).bytes;
    startPlc(model);
    startWindowOn(model, file);
    Watch watch(find<QProgressBar>(ctl::kProgressBar), find<QPushButton>(ctl::kWriteButton));

    clickWrite();
    EXPECT_EQ(dialogs.prompts,
              (std::vector<Box>{{kCaption, "下载步骤: 1.断开PLC的电源. 2.点击本框中的[确定]. 3.接上PLC电源.", true}}));
    ASSERT_TRUE(linkOpen());
    EXPECT_FALSE(find<QPushButton>(ctl::kRunButton)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !linkOpen(); }, kDownloadTimeoutMs));

    EXPECT_EQ(watch.seen, (std::vector<std::string>{"buttons off", "bar shown", "bar hidden", "buttons on"}));
    EXPECT_TRUE(find<QPushButton>(ctl::kRunButton)->isEnabled());
    EXPECT_EQ(infoLine(), QString::fromUtf8("PLC程序烧写成功!"));
    EXPECT_EQ(dialogs.takeMessages(), (std::vector<Box>{{kCaption, "PLC程序烧写成功!", true}}));
    simulator.stop();  // writes the dump
    const auto flash = wpgtest::readFile(dumpPath());
    EXPECT_GT(flash.size(), 4096u) << "pages after the first";
    EXPECT_EQ(flash, wpgtest::imageFromSavedSelections(dir.path(), file));
}

INSTANTIATE_TEST_SUITE_P(BothLoaders, WholeDownload, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? "pages4k" : "pages1k"; });

// Half-way through a download at the real line's pace, stopping ends it and lets the port go.
TEST_F(DownloadTest, StopHalfWayReleasesThePort) {
    const auto file = wpgtest::compileSource(pagesLongProgram()).bytes;
    QProgressBar* bar = burnHalfWay(file);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(openHandlesOn(port), 1);
    const QString progress = infoLine();

    find<QPushButton>(ctl::kStopButton)->click();
    EXPECT_FALSE(linkOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return openHandlesOn(port) == 0; }, kSimulatedTimeoutMs)) << "the port is let go";
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(find<QPushButton>(ctl::kWriteButton)->isEnabled());
    EXPECT_TRUE(progress.startsWith(QString::fromUtf8("烧写中..."))) << progress.toStdString();
    EXPECT_EQ(infoLine(), progress) << "the information line keeps its last text";
    EXPECT_TRUE(dialogs.takeMessages().empty()) << "stopping says nothing";
}

// Closing the window half-way, by Esc, its close box or Enter, keeps the window and the exchange: the
// burn runs to its end; afterwards the window closes as always.
TEST_F(DownloadTest, ClosingDuringABurnKeepsTheWindowAndTheExchange) {
    const auto file = wpgtest::compileSource(pagesLongProgram()).bytes;
    QProgressBar* bar = burnHalfWay(file);
    ASSERT_NE(bar, nullptr);

    const Box busy{kCaption, "正在烧写中,请稍等!", true};
    struct Attempt {
        const char* name;
        std::function<void()> close;
        std::vector<Box> boxes;
    };
    const Attempt attempts[] = {
        {"Esc", [&] { QTest::keyClick(find<QLineEdit>(ctl::kPathEdit), Qt::Key_Escape); }, {busy}},
        {"the close box", [&] { window->close(); }, {busy}},
        {"Enter", [&] { QTest::keyClick(find<QLineEdit>(ctl::kPathEdit), Qt::Key_Return); }, {}},
    };
    for (const Attempt& attempt : attempts) {
        attempt.close();
        EXPECT_FALSE(window->isHidden()) << attempt.name;
        EXPECT_TRUE(linkOpen()) << attempt.name;
        EXPECT_EQ(dialogs.takeMessages(), attempt.boxes) << attempt.name;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !linkOpen(); }, kDownloadTimeoutMs));
    EXPECT_EQ(infoLine(), QString::fromUtf8("PLC程序烧写成功!"));
    EXPECT_EQ(dialogs.takeMessages(), (std::vector<Box>{{kCaption, "PLC程序烧写成功!", true}}));
    simulator.stop();
    EXPECT_EQ(wpgtest::readFile(dumpPath()), wpgtest::imageFromSavedSelections(dir.path(), file)) << "the whole image";

    window->close();
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(dialogs.takeMessages().empty());
}

// What --simulate starts: a PLC whose loader matches the window's model, first in the port list, and
// switched off and on at every power-cycle prompt, so a write works whatever ran before it: the
// program that 运行PLC started, a write, or a write stopped half-way.
class SimulatedPlcTest : public DownloadTest, public ::testing::WithParamInterface<int> {};

TEST_P(SimulatedPlcTest, EveryPromptPowerCyclesIt) {
    const int model = GetParam();
    writeSettings("[sysset]\r\nplc_model=" + std::to_string(model) + "\r\n");
    startWindow();
    app::SimulatedPlc plc;
    std::string error;
    const QString simulated = plc.start(*window, {}, error);
    ASSERT_FALSE(simulated.isEmpty()) << error;
    EXPECT_EQ(find<QComboBox>(ctl::kPortList)->currentText(), simulated);
    window->openProgramFile(QString::fromStdString(program(pagesLongProgram(200))));
    dialogs.takeMessages();
    auto* bar = find<QProgressBar>(ctl::kProgressBar);

    enum class Step { Run, Write, StopHalfWay };
    for (const Step step : {Step::Run, Step::Write, Step::StopHalfWay, Step::Write, Step::Run, Step::Write}) {
        const bool run = step == Step::Run;
        find<QPushButton>(run ? ctl::kRunButton : ctl::kWriteButton)->click();
        ASSERT_TRUE(linkOpen());
        if (step == Step::StopHalfWay) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, kSimulatedTimeoutMs))
                << "the loader never came up: " << infoLine().toStdString();
            find<QPushButton>(ctl::kStopButton)->click();
            EXPECT_FALSE(linkOpen());
            EXPECT_TRUE(dialogs.takeMessages().empty());
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !linkOpen(); }, kSimulatedTimeoutMs))
            << "the loader never came up: " << infoLine().toStdString();
        const std::string done = run ? "运行命令发送成功!" : "PLC程序烧写成功!";
        EXPECT_EQ(infoLine().toStdString(), done);
        const std::vector<Box> said = run ? std::vector<Box>() : std::vector<Box>{{kCaption, done, true}};
        EXPECT_EQ(dialogs.takeMessages(), said);
    }
    EXPECT_EQ(dialogs.prompts.size(), 4u);
    plc.stop();
    const std::string savedPort = settings::loadSettings(dir.path().string() + "/").comPort;
    EXPECT_NE(savedPort, simulated.toStdString()) << "the simulated PLC is no port of the user's";
}

INSTANTIATE_TEST_SUITE_P(BothLoaders, SimulatedPlcTest, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? "loader4k" : "loader1k"; });

}  // namespace
}  // namespace apptest
