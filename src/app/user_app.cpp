#include "app/user_app.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/control_factory.h"
#include "app/messages.h"
#include "app/modal_dialogs.h"
#include "app/qt_text.h"
#include "app/settings_location.h"
#include "app/simulated_plc.h"
#include "app/user_dlg.h"
#include "dialogs/control_table.h"
#include "host/interrupts.h"

namespace app {

namespace {

// Ctrl-C or SIGTERM ends the window even during a burn: the link is stopped, the simulator ended. The
// request arrives through host/interrupts.h and is acted on by the event loop.
void endOnInterrupt(CUSERDlg& dialog) {
    const host::WaitHandle handle = host::watchInterrupts();
    if (handle == host::kNoWaitHandle) return;
    auto* notifier = new QSocketNotifier(handle, QSocketNotifier::Read, &dialog);
    QObject::connect(notifier, &QSocketNotifier::activated, [notifier, &dialog] {
        host::acknowledgeInterrupt();
        notifier->setEnabled(false);
        dialog.endNow();
    });
}

}  // namespace

CUSERApp::CUSERApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(qt(text::kOrganisation));
    setApplicationName(QStringLiteral("plcburn-gui"));
    // One style and one font everywhere, so the window looks the same on every desktop.
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The window speaks Chinese whatever the user's locale, and so must Qt's own buttons and dialogs
    // (the power-cycle prompt asks for [确定]). Without the translations Qt's English texts remain.
    if (m_qtTexts.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTexts);
    setFont(dialogFont(dialogs::kDialogFont));
    setWindowIcon(appIcon());
}

int CUSERApp::InitInstance() {
    const ParsedOptions parsed = parseOptions(arguments());
    if (!parsed.options) {
        std::fprintf(stderr, "plcburn-gui: %s\n(plcburn-gui --help lists the options)\n", qPrintable(parsed.error));
        return kExitUsage;
    }
    const GuiOptions& options = *parsed.options;

    const auto store = settingsFile(utf8(options.settingsPath));
    QtModalDialogs dialogs;
    CUSERDlg dialog(*store, dialogs);
    SimulatedPlc simulator;
    if (options.simulate) {
        std::string error;
        const QString port = simulator.start(dialog, options.simulatorArguments, error);
        if (port.isEmpty()) {
            std::fprintf(stderr, "plcburn-gui: %s\n", error.c_str());
            return kExitNoSimulator;
        }
        std::fprintf(stderr, "plcburn-gui: simulated PLC on %s\n", utf8(port).c_str());
    }
    endOnInterrupt(dialog);
    // Opened once the window shows, so any message box stands over it.
    if (!options.programFile.isEmpty())
        QTimer::singleShot(0, &dialog, [&dialog, path = QFileInfo(options.programFile).absoluteFilePath()] {
            dialog.openProgramFile(path);
        });
    dialog.exec();
    return kExitOk;
}

}  // namespace app
