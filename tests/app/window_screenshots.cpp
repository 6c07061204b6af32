// window_screenshots EXAMPLE.wpg OUTDIR: renders the main window into OUTDIR/window.png with the
// example opened, into OUTDIR/window-download.png half-way through burning it into the simulated
// PLC, the power-cycle prompt into OUTDIR/power-cycle-prompt.png, and the expansion module query
// window with a few slots filled into OUTDIR/query-window.png. Runs offscreen unless told otherwise;
// scripts/screenshots.sh builds and runs it.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

#include "addrtools/expansion_query.h"
#include "dialogs/control_table.h"
#include "app/get_exp_addr.h"
#include "dialogs/query_control_table.h"
#include "app/modal_dialogs.h"
#include "session/settings_place.h"
#include "app/simulated_plc.h"
#include "app/user_app.h"
#include "app/user_dlg.h"
#include "download/messages.h"
#include "recording_dialogs.h"

namespace {

// Fixed, so the path edit shows the same text in every rendering.
const QString kShotFolder = QStringLiteral("/tmp/plcburn-screenshots");

bool save(QWidget& window, const QString& path) {
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "window_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A temperature controller, an AD module and an I/O module, each asked for one register.
bool saveQueryWindow(app::CUSERDlg& window, const QString& path) {
    struct Filled {
        int slot;
        int stationPosition;
        const char* name;
    };
    constexpr Filled kFilled[] = {{0, 1, "W40"}, {1, 17, "AI0"}, {2, 25, "X0"}};
    window.OnExpansionQuery();
    app::CGetExpAddr& query = *window.expansionQuery();
    for (const Filled& filled : kFilled) {
        const dialogs::query::SlotControlIds& ids = dialogs::query::kSlotControlIds[static_cast<std::size_t>(filled.slot)];
        static_cast<QComboBox*>(query.control(ids.stationList))->setCurrentIndex(filled.stationPosition);
        static_cast<QLineEdit*>(query.control(ids.moduleAddress))->setText(QString::fromUtf8(filled.name));
    }
    QTest::qWait(50);
    return save(query, path);
}

// The power-cycle prompt as the window raises it: a real box, its button in Qt's own Chinese.
bool savePowerCyclePrompt(app::CUSERDlg& window, const QString& path) {
    bool saved = false;
    QTimer::singleShot(200, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            saved = save(*box, path);
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
    app::QtModalDialogs dialogs;
    const std::string_view text = download::text::kPowerCycle;
    dialogs.confirmPowerCycle(window.windowTitle(), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                              &window);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app::CUSERApp application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: window_screenshots EXAMPLE.wpg OUTDIR\n");
        return 2;
    }
    QDir(kShotFolder).removeRecursively();
    QDir().mkpath(kShotFolder);
    const QString program = kShotFolder + "/" + QFileInfo(args[1]).fileName();
    if (!QFile::copy(args[1], program)) {
        std::fprintf(stderr, "window_screenshots: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QString outDir = args[2];

    int status = 0;
    {
        const auto store = session::openWindowSettings((kShotFolder + "/plc_sys.ini").toStdString());
        apptest::RecordingDialogs dialogs;
        app::CUSERDlg window(*store, dialogs);
        window.show();
        window.openProgramFile(program);
        // The converter at work in both directions.
        window.findChild<QLineEdit*>(QStringLiteral("ctl%1").arg(dialogs::ctl::kMitsubishiInput))->setText("D8000");
        window.findChild<QLineEdit*>(QStringLiteral("ctl%1").arg(dialogs::ctl::kModbusInput))->setText("B15");
        QTest::qWait(50);
        if (!save(window, outDir + "/window.png")) status = 1;
        if (!saveQueryWindow(window, outDir + "/query-window.png")) status = 1;
        if (!savePowerCyclePrompt(window, outDir + "/power-cycle-prompt.png")) status = 1;

        app::SimulatedPlc simulator;
        std::string error;
        if (simulator.start(window, {}, error).isEmpty()) {
            std::fprintf(stderr, "window_screenshots: %s\n", error.c_str());
            return 1;
        }
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ctl%1").arg(dialogs::ctl::kProgressBar));
        window.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(dialogs::ctl::kWriteButton))->click();
        if (!QTest::qWaitFor([&] { return bar->isVisible() && bar->value() >= 50; }, 30'000)) {
            std::fprintf(stderr, "window_screenshots: the download did not get half-way\n");
            return 1;
        }
        if (!save(window, outDir + "/window-download.png")) status = 1;
        window.OnStopOperation();
    }
    QDir(kShotFolder).removeRecursively();
    return status;
}
