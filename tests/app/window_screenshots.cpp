// window_screenshots EXAMPLE.wpg OUTDIR: renders the main window into OUTDIR/window.png with the
// example opened, and into OUTDIR/window-download.png half-way through burning it into the simulated
// PLC. Runs offscreen unless told otherwise; scripts/screenshots.sh builds and runs it.
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <string>

#include "app/control_table.h"
#include "app/settings_location.h"
#include "app/simulated_plc.h"
#include "app/user_app.h"
#include "app/user_dlg.h"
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
        const auto store = app::settingsFile((kShotFolder + "/plc_sys.ini").toStdString());
        apptest::RecordingDialogs dialogs;
        app::CUSERDlg window(*store, dialogs);
        window.show();
        window.openProgramFile(program);
        QTest::qWait(50);
        if (!save(window, outDir + "/window.png")) status = 1;

        cli::SimulatorProcess simulator;
        std::string error;
        const QString port = app::startSimulatedPlc(simulator, window.session().selections().positions.model, {}, error);
        if (port.isEmpty()) {
            std::fprintf(stderr, "window_screenshots: %s\n", error.c_str());
            return 1;
        }
        window.putPortFirst(port);
        auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ctl%1").arg(app::ctl::kProgressBar));
        window.findChild<QPushButton*>(QStringLiteral("ctl%1").arg(app::ctl::kWriteButton))->click();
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
