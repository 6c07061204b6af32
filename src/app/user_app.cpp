#include "app/user_app.h"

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
#include "app/simulated_plc.h"
#include "app/user_dlg.h"
#include "dialogs/control_table.h"
#include "host/interrupts.h"
#include "session/settings_place.h"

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
    const session::ParsedWindowOptions parsed = parseOptions(arguments());
    if (!parsed.options) {
        std::fprintf(stderr, "plcburn-gui: %s\n(%s)\n", parsed.error.c_str(),
                     std::string(session::text::kSeeHelp).c_str());
        return session::kExitUsage;
    }
    const session::WindowOptions& options = *parsed.options;

    const auto store = session::openWindowSettings(options.settingsPath);
    QtModalDialogs dialogs;
    CUSERDlg dialog(*store, dialogs);
    SimulatedPlc simulator;
    if (options.simulate) {
        std::string error;
        const QString port = simulator.start(dialog, qt(options.simulatorArguments), error);
        if (port.isEmpty()) {
            std::fprintf(stderr, "plcburn-gui: %s\n", error.c_str());
            return session::kExitNoSimulator;
        }
        std::fprintf(stderr, "plcburn-gui: simulated PLC on %s\n", utf8(port).c_str());
    }
    endOnInterrupt(dialog);
    // Opened once the window shows, so any message box stands over it.
    if (!options.programFile.empty())
        QTimer::singleShot(
            0, &dialog, [&dialog, path = qt(session::fullPath(options.programFile))] { dialog.openProgramFile(path); });
    dialog.exec();
    return session::kExitOk;
}

}  // namespace app
