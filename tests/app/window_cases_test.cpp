// The window cases both windows must pass (tests/support/window_cases.h), through the Qt window
// offscreen: typed into its widgets, read back from them.
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

#include "app/command_line.h"
#include "app/get_exp_addr.h"
#include "app/dialog_units.h"
#include "app/qt_text.h"
#include "app/user_dlg.h"
#include "dialogs/control_table.h"
#include "recording_dialogs.h"
#include "session/settings_place.h"
#include "support/program_source.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"

namespace apptest {
namespace {

namespace ctl = dialogs::ctl;

// Keeps Qt's x, y, width, height order so the shared cases can compare geometry with their own
// rectangles.
session::Rect rectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// Runs the shared window cases against the real Qt dialog. Each control is found by its object
// name, "ctl" followed by its id. Boxes the window raises go to RecordingDialogs and are never
// shown.
class QtWindow : public wpgtest::WindowDriver {
public:
    // The old window goes first, before the folder and store it was built on are replaced.
    // plc_sys.ini is written only when the case supplies settings text, so empty text leaves the
    // file missing.
    void start(std::string_view settings, const session::PortSystem& ports) override {
        window.reset();
        dir = std::make_unique<wpgtest::TempDir>();
        if (!settings.empty()) wpgtest::writeText(dir->path() / "plc_sys.ini", settings);
        store = session::openWindowSettings((dir->path() / "plc_sys.ini").string());
        window = std::make_unique<app::CUSERDlg>(*store, dialogs, ports);
        window->show();
    }
    bool hasSimulatedPlc() const override { return true; }
    void useSimulatedPlc(const std::string& device) override { window->useSimulatedPlc(app::qt(device), {}); }
    // Selecting all first makes the typed text replace the current entry instead of adding to it.
    void typePort(const std::string& text) override {
        ports()->lineEdit()->selectAll();
        QTest::keyClicks(ports()->lineEdit(), app::qt(text));
    }
    void choosePort(int entry) override { ports()->setCurrentIndex(entry); }
    // Opening and at once closing the popup acts like a user who drops the list down and picks
    // nothing.
    void dropDownPorts() override {
        ports()->showPopup();
        ports()->hidePopup();
    }
    // Emitting editingFinished by hand stands in for the user leaving the box.
    void leavePorts() override { Q_EMIT ports()->lineEdit()->editingFinished(); }
    std::string portShown() override { return app::utf8(ports()->currentText()); }
    int portEntry() override { return ports()->currentIndex(); }
    std::vector<std::string> portEntries() override {
        std::vector<std::string> labels;
        for (int i = 0; i < ports()->count(); ++i) labels.push_back(app::utf8(ports()->itemText(i)));
        return labels;
    }
    // Boxes the write raises are discarded, so the case's next look at messages starts empty.
    void write() override {
        find<QPushButton>(ctl::kWriteButton)->click();
        dialogs.takeMessages();
    }
    void chooseBaud(int position) override { find<QComboBox>(ctl::kPort1Baud)->setCurrentIndex(position); }
    std::string linkPort() override { return window->session().linkPort(); }
    std::optional<settings::SystemSettings> saved() override { return settings::readSettings(dir->folder()); }
    // Every program file holds the same compiled program, under whatever name the case gives.
    std::string programFile(const std::string& name) override {
        return dir->write(name, wpgtest::compileSource("LD X0\nOUT Y0\nEND").bytes);
    }
    // As a file manager drops: the drag enters, and only if the window accepts it, the drop follows.
    void drop(const std::vector<std::string>& paths) override {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) urls.append(QUrl::fromLocalFile(app::qt(path)));
        data.setUrls(urls);
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) return;
        // The drop reuses the mime data from the drag, so the window gets the same paths it
        // accepted on enter.
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &dropped);
    }
    std::string pathShown() override { return app::utf8(find<QLineEdit>(ctl::kPathEdit)->text()); }
    void showProgress(bool shown) override {
        if (shown)
            window->showProgress(40);
        else
            window->hideProgress();
    }
    session::Rect infoLine() override { return rectOf(find<QLabel>(ctl::kInfoLine)->geometry()); }
    session::Rect progressBar() override { return rectOf(find<QProgressBar>(ctl::kProgressBar)->geometry()); }
    // Unlike infoLine, this reads no widget. It turns the information line's row in the control
    // table from dialog units into pixels through the window's font. It returns an empty rect if
    // the table has no such row.
    session::Rect infoLineRow() override {
        const app::DialogUnits units = app::DialogUnits::of(window->font());
        for (const dialogs::ControlRow& row : dialogs::kControls)
            if (row.id == ctl::kInfoLine) return rectOf(units.rect(row.x, row.y, row.w, row.h));
        return {};
    }
    // F1 as the keyboard gives it to the focused control of the active window.
    std::vector<wpgtest::HelpBox> pressHelp(const session::GuideSystem& guide, bool inQueryWindow) override {
        // Help needs a window built with the guide and with no ports, so the window from start is
        // replaced, along with a fresh folder and store.
        window.reset();
        dir = std::make_unique<wpgtest::TempDir>();
        store = session::openWindowSettings((dir->path() / "plc_sys.ini").string());
        window = std::make_unique<app::CUSERDlg>(*store, dialogs, noPorts, guide);
        window->show();
        QWidget* pressed = window.get();
        // In the query-window case, the expansion button opens the query window, and F1 is pressed
        // there instead.
        if (inQueryWindow) {
            find<QPushButton>(ctl::kExpansionButton)->click();
            pressed = window->expansionQuery();
        }
        // Boxes raised while the window and query opened are dropped, so only boxes caused by F1
        // are returned.
        dialogs.takeMessages();
        pressed->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pressed));
        // The key goes to the focused control, or to the window itself when nothing has focus.
        QTest::keyClick(pressed->focusWidget() != nullptr ? pressed->focusWidget() : pressed, Qt::Key_F1);
        std::vector<wpgtest::HelpBox> boxes;
        // A box counts as standing over the query window only when its owner is exactly that
        // window; unowned boxes and boxes owned by the main window give false.
        for (const Box& box : dialogs.takeMessages())
            boxes.push_back({box.caption, box.text, box.detail,
                             box.owner != nullptr && box.owner == static_cast<QWidget*>(window->expansionQuery())});
        return boxes;
    }

private:
    template <typename Widget>
    Widget* find(int id) const {
        // A missing control adds a non-fatal failure naming the id and returns null.
        auto* widget = window->findChild<Widget*>(QStringLiteral("ctl%1").arg(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }
    QComboBox* ports() const { return find<QComboBox>(ctl::kPortList); }

    // Members are destroyed in reverse order, so the window, declared last, goes before the store,
    // the dialogs and the folder it uses.
    std::unique_ptr<wpgtest::TempDir> dir;
    wpgtest::TestPorts noPorts;
    RecordingDialogs dialogs;
    std::unique_ptr<session::SettingsFile> store;
    std::unique_ptr<app::CUSERDlg> window;
};

TEST(QtWindowCases, PortBox) {
    QtWindow window;
    wpgtest::runPortCases(window);
}

TEST(QtWindowCases, Drops) {
    QtWindow window;
    wpgtest::runDropCases(window);
}

TEST(QtWindowCases, InformationLine) {
    QtWindow window;
    wpgtest::runInfoLineCases(window);
}

TEST(QtWindowCases, Help) {
    QtWindow window;
    wpgtest::runHelpCases(window);
}

TEST(QtWindowCases, CommandLine) {
    // The command-line cases need no window: each argument list gets the program name in front and
    // goes straight to parseOptions.
    wpgtest::runOptionsCases(
        [](std::span<const std::string> arguments) {
            QStringList all{QStringLiteral("plcburn-gui")};
            for (const std::string& argument : arguments) all.append(app::qt(argument));
            return app::parseOptions(all);
        },
        false);
}

}  // namespace
}  // namespace apptest
