/*
 * Checks the main window in tests. expectBuiltFromTable walks the control table, finds each
 * control by the name its row gives it, and compares its place, text and fit. The WindowTest
 * fixture writes settings and compiled programs into its temporary folder, and startWindow opens
 * the window on that folder's plc_sys.ini. Files must be written before startWindow so the window
 * sees them.
 */
#include "window_fixture.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

#include "app/dialog_units.h"

#include "common/code_page.h"
#include "support/program_source.h"

namespace apptest {

void expectBuiltFromTable(const QWidget& window, std::span<const dialogs::ControlRow> rows, const std::vector<int>& changing) {
    const app::DialogUnits units = app::DialogUnits::of(window.font());
    const QFontMetrics metrics(window.font());
    for (const dialogs::ControlRow& row : rows) {
        // Plain-text rows share one id, so they are named by place: a row at x 7, y 12 becomes
        // "static_7_12".
        const QString name = row.id == dialogs::kPlainText ? QStringLiteral("static_%1_%2").arg(row.x).arg(row.y)
                                                      : QStringLiteral("ctl%1").arg(row.id);
        const QWidget* widget = window.findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        EXPECT_EQ(widget->geometry(), units.rect(row.x, row.y, row.w, dialogs::shownHeight(row))) << name.toStdString();
        if (row.kind != dialogs::ControlKind::Label || row.text.empty()) continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        ASSERT_NE(label, nullptr) << name.toStdString();
        // Listed labels get only their geometry checked, since the window sets their text.
        if (std::find(changing.begin(), changing.end(), row.id) != changing.end()) continue;
        EXPECT_EQ(label->text().toStdString(), row.text);
        EXPECT_LE(metrics.horizontalAdvance(label->text()), widget->width()) << "clipped: " << row.text;
    }
    // Equal counts mean no control exists beyond the table's rows.
    EXPECT_EQ(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(),
              static_cast<qsizetype>(rows.size()))
        << "no control outside the table";
}

void WindowTest::writeSettings(const std::string& utf8) {
    const std::string bytes = common::toCodePage(utf8);
    dir.write("plc_sys.ini", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string WindowTest::program(const std::string& source, const std::string& name) {
    const auto compiled = wpgtest::compileSource(source);
    // A failed compile fails the test but still writes its bytes.
    EXPECT_TRUE(compiled.ok()) << compiled.error;
    return dir.write(name, compiled.bytes);
}

app::CUSERDlg& WindowTest::startWindow() {
    store = session::openWindowSettings(settingsPath());
    // Calling startWindow again replaces both the store and the window.
    window = std::make_unique<app::CUSERDlg>(*store, dialogs);
    window->show();
    return *window;
}

}  // namespace apptest
