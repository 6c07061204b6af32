// The main window's wiring to the session: the controls built from the table, start-up, the list
// rules through the widgets, opening files, the keys that end the window and the port list.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/desktop_guide.h"
#include "app/dialog_units.h"
#include "desktop_urls.h"
#include "settings/system_settings.h"
#include "window_fixture.h"
#include "support/first_start_lists.h"

namespace apptest {
namespace {

namespace ctl = dialogs::ctl;

QStringList entriesOf(const QComboBox* box) {
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries.append(box->itemText(i));
    return entries;
}

QStringList qtList(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list.append(QString::fromUtf8(text));
    return list;
}

// What the window saved in the folder's plc_sys.ini.
settings::SystemSettings saved(const std::filesystem::path& folder) {
    const auto read = settings::readSettings(folder.string() + "/");
    EXPECT_TRUE(read) << "no settings file";
    return read.value_or(settings::SystemSettings{});
}

using LayoutTest = WindowTest;

// Every row becomes one control, named by its id (plain labels by their place), where the template
// puts it; fixed texts fit their labels in the dialog font. The information line has its row's width
// beside the progress bar (and more while the bar is hidden).
TEST_F(LayoutTest, EveryControlStandsWhereTheTableSays) {
    startWindow();
    window->showProgress(0);
    const app::DialogUnits units = app::DialogUnits::of(window->font());
    EXPECT_EQ(window->size(), QSize(units.x(dialogs::kDialogWidth), units.y(dialogs::kDialogHeight)));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "a fixed frame";
    EXPECT_GT(units.baseY(), 0);
    // The file information shows whatever the settings kept, the converter's title the model's mode.
    expectBuiltFromTable(*window, dialogs::kControls, {ctl::kFileInfo, ctl::kConverterTitle});
}

TEST_F(LayoutTest, FixedDialogWithCaptionIconAndCloseBoxOnly) {
    startWindow();
    EXPECT_EQ(window->windowTitle().toStdString(), kCaption);
    EXPECT_FALSE(window->windowIcon().isNull());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    for (const QPushButton* button : window->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->text().toStdString();
    }
    EXPECT_TRUE(find<QProgressBar>(ctl::kProgressBar)->isHidden());
    EXPECT_EQ(find<QPlainTextEdit>(ctl::kLogBox)->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// A first start shows the defaults in every list and writes them out.
TEST_F(WindowTest, FirstStartShowsTheDefaultsAndWritesThem) {
    startWindow();
    for (const wpgtest::FirstStartList& e : wpgtest::firstStartLists()) {
        const QComboBox* box = find<QComboBox>(e.id);
        QStringList entries;
        for (const std::string& entry : e.entries) entries.append(QString::fromStdString(entry));
        EXPECT_EQ(entriesOf(box), entries) << e.id;
        EXPECT_EQ(box->currentIndex(), e.position) << e.id;
        EXPECT_EQ(box->isEnabled(), e.enabled) << e.id;
    }
    EXPECT_EQ(find<QLabel>(ctl::kFileInfo)->text(), QString::fromUtf8("未打开文件!"));
    EXPECT_TRUE(find<QLineEdit>(ctl::kPathEdit)->text().isEmpty());
    EXPECT_TRUE(find<QPlainTextEdit>(ctl::kLogBox)->toPlainText().isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(saved(dir.path()), settings::defaultSettings());
}

// Each port's mode and protocol decide its protocol list and whether its station can be chosen; every
// choice is saved at once.
TEST_F(WindowTest, ModeAndProtocolRulesForEachPort) {
    startWindow();
    struct Port {
        int mode, protocol, station;
    };
    const Port ports[] = {{ctl::kPort1Mode, ctl::kPort1Protocol, ctl::kPort1Station},
                          {ctl::kExt1Mode, ctl::kExt1Protocol, ctl::kExt1Station},
                          {ctl::kExt2Mode, ctl::kExt2Protocol, ctl::kExt2Station}};
    for (const Port& port : ports) {
        QComboBox* mode = find<QComboBox>(port.mode);
        QComboBox* protocol = find<QComboBox>(port.protocol);
        QComboBox* station = find<QComboBox>(port.station);

        mode->setCurrentIndex(1);
        EXPECT_EQ(entriesOf(protocol), qtList({"端口扩展", "RS指令:8/1", "RS指令:7/1"})) << port.mode;
        EXPECT_EQ(protocol->currentIndex(), 0);
        EXPECT_TRUE(protocol->isEnabled());
        EXPECT_FALSE(station->isEnabled()) << "a master has no station";

        mode->setCurrentIndex(0);
        EXPECT_EQ(entriesOf(protocol), qtList({"MODBUS", "三菱"})) << port.mode;
        EXPECT_EQ(protocol->currentIndex(), 0);
        EXPECT_TRUE(station->isEnabled());
        protocol->setCurrentIndex(1);
        EXPECT_FALSE(station->isEnabled()) << "三菱 has no station";
        protocol->setCurrentIndex(0);
        EXPECT_TRUE(station->isEnabled());
        station->setCurrentIndex(255);
    }
    find<QComboBox>(ctl::kExt1Baud)->setCurrentIndex(12);
    find<QComboBox>(ctl::kHighSpeedInput)->setCurrentIndex(4);

    const auto positions = saved(dir.path()).positions;
    for (const auto& port : positions.ports) {
        EXPECT_EQ(port.mode, 0);
        EXPECT_EQ(port.protocol, 0);
        EXPECT_EQ(port.station, 255);
    }
    EXPECT_EQ(positions.ports[plc::kExt1].baud, 12);
    EXPECT_EQ(positions.highSpeedInput, 4);
}

// The model comes from the settings file only; the first model has no high-speed outputs.
TEST_F(WindowTest, ModelRulesFromTheSettingsFile) {
    struct Case {
        const char* settings;
        const char* model;
        int output1, output2;
        bool outputsEnabled;
    };
    const Case cases[] = {
        {"plc_model=0\r\nm_hs_out=3\r\nm_hs_out2=2\r\n", "MZ5系列通用PLC", 0, 0, false},
        {"plc_model=1\r\nm_hs_out=3\r\nm_hs_out2=2\r\n", "VQT一体机/ZDK通用PLC系列", 3, 2, true},
    };
    for (const Case& c : cases) {
        writeSettings(std::string("[sysset]\r\n") + c.settings);
        startWindow();
        const QComboBox* model = find<QComboBox>(ctl::kModelList);
        EXPECT_EQ(model->currentText(), QString::fromUtf8(c.model));
        EXPECT_FALSE(model->isEnabled());
        for (const auto& [id, position] : {std::pair{ctl::kHighSpeedOutput1, c.output1},
                                           std::pair{ctl::kHighSpeedOutput2, c.output2}}) {
            EXPECT_EQ(find<QComboBox>(id)->currentIndex(), position) << c.model;
            EXPECT_EQ(find<QComboBox>(id)->isEnabled(), c.outputsEnabled) << c.model;
        }
    }
}

// A model the list lacks leaves the list without a selection and open to the user: choosing one runs
// the model handling (rule, converter) and saves it, as the settings file's model would have.
TEST_F(WindowTest, ModelTheListLacksIsChosenInTheWindow) {
    writeSettings("[sysset]\r\nplc_model=5\r\nm_hs_out=3\r\n");
    startWindow();
    QComboBox* model = find<QComboBox>(ctl::kModelList);
    EXPECT_EQ(model->currentIndex(), -1);
    ASSERT_TRUE(model->isEnabled()) << "the user must be able to choose";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    model->setFocus();
    QTest::keyClick(model, Qt::Key_Home);  // as the user would, through the keyboard
    EXPECT_EQ(model->currentIndex(), 0);
    EXPECT_EQ(saved(dir.path()).positions.model, 0);
    EXPECT_EQ(find<QComboBox>(ctl::kHighSpeedOutput1)->currentIndex(), 0) << "the first model's rule";
    EXPECT_FALSE(find<QComboBox>(ctl::kHighSpeedOutput1)->isEnabled());
    EXPECT_EQ(find<QLabel>(ctl::kConverterTitle)->text(), QString::fromUtf8("<-- 通讯协议地址互换(D-8192模式 -->"));
    EXPECT_TRUE(model->isEnabled());
}

TEST_F(WindowTest, StartUpRestoresTheLastFileOrSaysItIsGone) {
    const std::string path = program("LD X0\nOUT Y0\nEND", "last.wpg");
    struct Case {
        std::string filePath;
        QString shownPath;
        const char* fileInfo;
        bool listed;
    };
    const Case cases[] = {
        {path, QString::fromStdString(path), "文件名:last.wpg 文件大小:85 代码量:20", true},
        {(dir.path() / "gone.wpg").string(), QString(), "未找到文件!", false},
    };
    for (const Case& c : cases) {
        writeSettings("[sysset]\r\nfile_path=" + c.filePath + "\r\nfile_info=文件名:last.wpg 文件大小:85 代码量:20\r\n");
        startWindow();
        EXPECT_EQ(find<QLineEdit>(ctl::kPathEdit)->text(), c.shownPath);
        EXPECT_EQ(find<QLabel>(ctl::kFileInfo)->text(), QString::fromUtf8(c.fileInfo));
        EXPECT_EQ(find<QPlainTextEdit>(ctl::kLogBox)->toPlainText().startsWith("LD   X0"), c.listed);
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

// 打开: the chosen file is shown; a refused one leaves what was shown, with the refusal boxes; a
// cancelled dialog changes nothing.
TEST_F(WindowTest, OpenFileFlows) {
    startWindow();
    QPushButton* open = find<QPushButton>(ctl::kOpenButton);
    QLineEdit* path = find<QLineEdit>(ctl::kPathEdit);
    QLabel* fileInfo = find<QLabel>(ctl::kFileInfo);
    QLabel* infoLine = find<QLabel>(ctl::kInfoLine);
    QPlainTextEdit* log = find<QPlainTextEdit>(ctl::kLogBox);

    const std::string good = program("LD X0\nOUT Y0\nEND", "good.wpg");
    dialogs.files.push_back(QString::fromStdString(good));
    open->click();
    EXPECT_EQ(path->text().toStdString(), good);
    EXPECT_EQ(fileInfo->text(), QString::fromUtf8("文件名:good.wpg 文件大小:85 代码量:20"));
    EXPECT_EQ(infoLine->text(), QString::fromUtf8("PLC代码量为:20"));
    // The listing's CR LF line ends become one line break each.
    EXPECT_EQ(log->toPlainText(), QString::fromStdString(window->session().listing()).replace("\r\n", "\n"));
    EXPECT_TRUE(dialogs.takeMessages().empty());
    EXPECT_EQ(saved(dir.path()).filePath, good) << "kept for the next start";

    const QString goodListing = log->toPlainText();
    const QString goodInfo = fileInfo->text();
    const Box openFailed{kCaption, "文件打开错误,请确认文件!", true};
    struct Case {
        const char* name;
        std::string file;  // empty: the dialog is cancelled
        std::vector<Box> boxes;
        QString fileInfo;
    };
    const Case cases[] = {
        {"sfc", program("mode 80000000\nEND", "sfc.wpg"),
         {{"文件格式错误", "请将<SFC>格式的文件转换成梯形图模式再打开!", false}, openFailed}, goodInfo},
        {"broken", program("mode 01020304\nEND", "broken.wpg"), {{"文件错误", "文件已经被破坏!", false}, openFailed},
         goodInfo},
        {"noValidCode", program("signature 40 00 23 01\nLD X1\nEND", "bad.wpg"), {openFailed},
         QString::fromUtf8("文件错误,无有效代码")},
        {"cancelled", "", {}, QString::fromUtf8("文件错误,无有效代码")},
    };
    for (const Case& c : cases) {
        if (!c.file.empty()) dialogs.files.push_back(QString::fromStdString(c.file));
        open->click();
        EXPECT_EQ(dialogs.takeMessages(), c.boxes) << c.name;
        EXPECT_EQ(path->text().toStdString(), good) << c.name;
        EXPECT_EQ(log->toPlainText(), goodListing) << c.name;
        EXPECT_EQ(fileInfo->text(), c.fileInfo) << c.name;
    }
}

// Enter never ends the window: in an edit, a list or the listing it does what the control does with it
// (nothing here), on a focused button it presses the button. Esc and the close box end the window while
// no exchange runs. Nothing starts a download.
TEST_F(WindowTest, EnterNeverEndsTheWindowEscAndTheCloseBoxDo) {
    const std::string file = program("LD X0\nOUT Y0\nEND");
    const std::string other = program("LD X1\nOUT Y1\nEND", "other.wpg");
    enum class Ends { No, Rejected };
    struct Case {
        const char* name;
        int focus;
        Qt::Key key;  // Qt::Key_unknown: the close box
        Ends ends;
        std::string opened;  // the file the path edit shows afterwards
    };
    const Case cases[] = {
        {"Return in the path edit", ctl::kPathEdit, Qt::Key_Return, Ends::No, file},
        {"keypad Enter in the path edit", ctl::kPathEdit, Qt::Key_Enter, Ends::No, file},
        {"Return in a converter edit", ctl::kMitsubishiInput, Qt::Key_Return, Ends::No, file},
        {"Return on a list", ctl::kPort1Baud, Qt::Key_Return, Ends::No, file},
        {"Return in the listing", ctl::kLogBox, Qt::Key_Return, Ends::No, file},
        {"Return on the focused 打开", ctl::kOpenButton, Qt::Key_Return, Ends::No, other},
        {"Esc", ctl::kPathEdit, Qt::Key_Escape, Ends::Rejected, file},
        {"the close box", ctl::kPathEdit, Qt::Key_unknown, Ends::Rejected, file},
    };
    for (const Case& c : cases) {
        startWindow();
        window->openProgramFile(QString::fromStdString(file));
        dialogs.files = {QString::fromStdString(other)};  // for 打开
        QPlainTextEdit* log = find<QPlainTextEdit>(ctl::kLogBox);
        const QString listing = log->toPlainText();
        QWidget* focus = find<QWidget>(c.focus);
        focus->setFocus();
        ASSERT_EQ(window->focusWidget(), focus) << c.name;
        if (c.key == Qt::Key_unknown)
            window->close();
        else
            QTest::keyClick(focus, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(window->isHidden(), c.ends != Ends::No) << c.name;
        if (c.ends == Ends::Rejected) {
            EXPECT_EQ(window->result(), QDialog::Rejected) << c.name;
        }
        EXPECT_EQ(find<QLineEdit>(ctl::kPathEdit)->text().toStdString(), c.opened) << c.name;
        if (c.opened == file) {
            EXPECT_EQ(log->toPlainText(), listing) << c.name << ": the listing is for reading";
        }
        EXPECT_TRUE(dialogs.prompts.empty()) << c.name;
        EXPECT_TRUE(dialogs.takeMessages().empty()) << c.name;
        EXPECT_FALSE(window->session().link().linkOpen());
    }
}

// Tab visits every enabled control once, in the table's order (top to bottom, left to right), the
// listing among them, and comes round to the first again; the listing keeps its text.
TEST_F(WindowTest, TabWalksEveryControlInReadingOrder) {
    startWindow();
    window->openProgramFile(QString::fromStdString(program("LD X0\nOUT Y0\nEND")));
    const QString listing = find<QPlainTextEdit>(ctl::kLogBox)->toPlainText();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    std::vector<int> expected;
    for (const dialogs::ControlRow& row : dialogs::kControls)
        if (dialogs::takesFocus(row.kind) && window->control(row.id)->isEnabled()) expected.push_back(row.id);
    ASSERT_GT(expected.size(), 20u);
    const auto focusedId = [this] {
        for (QWidget* widget = QApplication::focusWidget(); widget != nullptr; widget = widget->parentWidget())
            for (const dialogs::ControlRow& row : dialogs::kControls)
                if (row.id != dialogs::kPlainText && window->control(row.id) == widget) return row.id;
        return 0;
    };
    window->control(expected.front())->setFocus(Qt::TabFocusReason);
    std::vector<int> visited = {focusedId()};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(focusedId());
    }
    std::vector<int> round = expected;
    round.push_back(expected.front());
    EXPECT_EQ(visited, round);
    EXPECT_EQ(find<QPlainTextEdit>(ctl::kLogBox)->toPlainText(), listing) << "Tab inserts nothing";
}

TEST_F(WindowTest, PathEditIsWhatTheWriteCommandReads) {
    startWindow();
    QLineEdit* path = find<QLineEdit>(ctl::kPathEdit);
    QTest::keyClicks(path, (dir.path() / "typed.wpg").string().c_str());
    find<QPushButton>(ctl::kWriteButton)->click();
    EXPECT_EQ(dialogs.takeMessages(), (std::vector<Box>{{kCaption, "文件打开错误,请确认文件!", true}}));
    path->clear();
    find<QPushButton>(ctl::kWriteButton)->click();
    EXPECT_EQ(dialogs.takeMessages(), (std::vector<Box>{{kCaption, "请先打开文件!", true}}));
}

// While the progress bar is hidden (where the window cases put the information line) the longer texts
// show whole, and the line's tooltip holds the whole text. The port list's drop-down shows a whole
// /dev/serial/by-id/ name, as does its tooltip.
TEST_F(WindowTest, LongTextsShowWhole) {
    startWindow();
    QLabel* line = find<QLabel>(ctl::kInfoLine);
    const app::DialogUnits units = app::DialogUnits::of(window->font());
    const QRect besideBar = units.rect(50, 339, 113, 8);  // the row in the table
    window->hideProgress();
    for (const char* text : {"请将PLC断电后,点[写入程序],再将PLC加上电源!", "串口无法打开,请确认串口设备及串口号!"}) {
        window->setInfoLine(text);
        EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->contentsRect().width()) << text;
        EXPECT_EQ(line->toolTip(), QString::fromUtf8(text));
    }
    EXPECT_GT(line->width(), besideBar.width());

    const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    window->useSimulatedPlc(byId, {});
    auto* ports = find<QComboBox>(ctl::kPortList);
    EXPECT_EQ(ports->toolTip(), byId);
    ports->showPopup();
    const QAbstractItemView* popup = ports->view();
    EXPECT_GE(popup->visualRect(popup->model()->index(0, 0)).width(), QFontMetrics(popup->font()).horizontalAdvance(byId))
        << "the whole name in the drop-down";
    ports->hidePopup();
}

// The port list takes a typed path, keeps the shown port when it refills, and a port that cannot be
// opened says so in its box and on the information line.
TEST_F(WindowTest, PortListTakesTypedPathsAndKeepsTheChoice) {
    startWindow();
    auto* ports = find<QComboBox>(ctl::kPortList);
    ASSERT_TRUE(ports->isEditable());
    window->useSimulatedPlc(QStringLiteral("/dev/plcburn-first"), {});
    EXPECT_EQ(ports->itemText(0), QStringLiteral("/dev/plcburn-first"));
    EXPECT_EQ(ports->currentIndex(), 0);

    const QString typed = QString::fromStdString((dir.path() / "no-such-tty").string());
    ports->lineEdit()->selectAll();
    QTest::keyClicks(ports->lineEdit(), typed);
    ports->showPopup();  // refills the list
    ports->hidePopup();
    EXPECT_EQ(ports->currentText(), typed);
    EXPECT_EQ(ports->itemText(0), QStringLiteral("/dev/plcburn-first")) << "the list shows no typed entry";

    window->openProgramFile(QString::fromStdString(program("LD X0\nOUT Y0\nEND")));
    find<QPushButton>(ctl::kWriteButton)->click();
    const Box portFailed{kCaption, "串口无法打开,请确认串口设备及串口号!", true};
    EXPECT_EQ(dialogs.takeMessages(), std::vector<Box>{portFailed});
    EXPECT_EQ(find<QLabel>(ctl::kInfoLine)->text().toStdString(), portFailed.text);
    EXPECT_TRUE(dialogs.prompts.empty());
    EXPECT_TRUE(find<QPushButton>(ctl::kWriteButton)->isEnabled());
    EXPECT_EQ(saved(dir.path()).comPort, typed.toStdString()) << "a typed port is the user's choice";

    ports->setCurrentIndex(0);
    EXPECT_EQ(ports->currentText(), QStringLiteral("/dev/plcburn-first"));
}

// A port that would not open says why in English under the system's text: its box says the reason with
// what to do under the system's words, the information line keeps the system's text, and its tooltip
// adds the reason, for the port the write used.
TEST_F(WindowTest, APortThatWillNotOpenSaysWhyUnderTheSystemsText) {
    startWindow();
    auto* ports = find<QComboBox>(ctl::kPortList);
    const std::string missing = (dir.path() / "no-such-tty").string();
    const std::string notSerial = program("LD X0\nOUT Y0\nEND");
    for (const auto& [port, reason] : {std::pair{missing, missing + " is not on this computer"},
                                       std::pair{notSerial, notSerial + " is not a serial port"}}) {
        ports->lineEdit()->selectAll();
        QTest::keyClicks(ports->lineEdit(), QString::fromStdString(port));
        window->openProgramFile(QString::fromStdString(notSerial));
        find<QPushButton>(ctl::kWriteButton)->click();
        const std::vector<Box> boxes = dialogs.takeMessages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "串口无法打开,请确认串口设备及串口号!");
        EXPECT_TRUE(boxes[0].detail.starts_with(reason)) << boxes[0].detail;
        const QLabel* line = find<QLabel>(ctl::kInfoLine);
        const QStringList shown = line->toolTip().split(QLatin1Char('\n'));
        ASSERT_EQ(shown.size(), 2) << line->toolTip().toStdString();
        EXPECT_EQ(shown[0], line->text());
        EXPECT_EQ(shown[0].toStdString(), "串口无法打开,请确认串口设备及串口号!");
        EXPECT_TRUE(shown[1].startsWith(QString::fromStdString(reason))) << shown[1].toStdString();
    }
}

// A port kept from the last start that is gone is shown as missing and opens nothing: the write says
// the port cannot be opened rather than send polls into whatever terminal now has its number. A lasting
// path that is there (a link to a terminal the user set up) is chosen as before.
TEST_F(WindowTest, StoredPortThatIsGoneIsShownMissingAndOpensNothing) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);  // another program's terminal
    const std::string taken = ::ptsname(master);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const std::string link = (dir.path() / "plc-link").string();
    std::filesystem::create_symlink(taken, link);
    const std::string gone = (dir.path() / "ttyUSB-unplugged").string();
    struct Case {
        std::string stored;
        bool missing;
    };
    const Case cases[] = {{gone, true}, {taken, true}, {link, false}};
    const std::string program = this->program("LD X0\nOUT Y0\nEND");
    for (const Case& c : cases) {
        writeSettings("[sysset]\r\ncom_id=0\r\ncom_port=" + c.stored + "\r\nfile_path=" + program + "\r\n");
        startWindow();
        auto* ports = find<QComboBox>(ctl::kPortList);
        const std::string shown = ports->currentText().toStdString();
        if (!c.missing) {
            EXPECT_EQ(shown, c.stored);
            EXPECT_EQ(window->session().linkPort(), c.stored);
            continue;
        }
        EXPECT_EQ(shown, c.stored + " (未找到)");
        EXPECT_EQ(ports->currentIndex(), -1) << c.stored;
        find<QPushButton>(ctl::kWriteButton)->click();
        EXPECT_TRUE(dialogs.prompts.empty()) << c.stored;
        const std::vector<Box> boxes = dialogs.takeMessages();
        EXPECT_EQ(boxes, (std::vector<Box>{{kCaption, "串口无法打开,请确认串口设备及串口号!", true}})) << c.stored;
        // Why, beneath: the kept port named, for a window's user (no command to type).
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].detail.starts_with(c.stored + " is not on this computer")) << boxes[0].detail;
        EXPECT_EQ(boxes[0].detail.find("plcburn ports"), std::string::npos) << boxes[0].detail;
        QTest::qWait(200);  // polls would have gone out by now
        char byte = 0;
        EXPECT_EQ(::read(master, &byte, 1), -1) << "nothing was sent to " << taken;
        find<QComboBox>(ctl::kPort1Baud)->setCurrentIndex(4);  // saves
        EXPECT_EQ(saved(dir.path()).comPort, c.stored) << "still the user's choice";
    }
    ::close(terminal);
    ::close(master);
}

// The window hands the desktop the guide as a local file's URL: a '#', a '?', a space or Chinese letters
// in the folder stay in the file's name, where a URL read from the text would lose them.
TEST(DesktopGuide, HandsTheDesktopTheFileAsAFileUrl) {
    const std::vector<std::string> files = {"/opt/plcburn/bin/docs/guide.en.html", "/home/张工/plc #2/docs/guide.zh-CN.html",
                                            "/tmp/what?/docs/guide.en.html"};
    for (const std::string& file : files) {
        EXPECT_TRUE(app::desktopGuideSystem().open(file));
        const std::vector<QUrl> urls = desktopUrls().take();
        ASSERT_EQ(urls.size(), 1u) << file;
        EXPECT_EQ(urls[0].scheme(), "file");
        EXPECT_EQ(urls[0].toLocalFile().toStdString(), file);
    }
}

}  // namespace
}  // namespace apptest
