#include "app/user_app.h"

#include <QFileInfo>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/control_table.h"
#include "app/messages.h"
#include "app/modal_dialogs.h"
#include "app/qt_text.h"
#include "app/settings_location.h"
#include "app/simulated_plc.h"
#include "app/user_dlg.h"
#include "cli/interrupt_notifier.h"
#include "cli/simulator_process.h"

namespace app {

CUSERApp::CUSERApp(int& argc, char** argv) : QApplication(argc, argv) {
    setOrganizationName(qt(text::kOrganisation));
    setApplicationName(QStringLiteral("plcburn-gui"));
    // One style and one font everywhere, so the window looks the same on every desktop.
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(qt(kDialogFont));
    font.setPointSize(kFontPoints);
    setFont(font);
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
    cli::SimulatorProcess simulator;
    if (options.simulate) {
        std::string error;
        const QString port = startSimulatedPlc(simulator, dialog.session().selections().positions.model,
                                               options.simulatorArguments, error);
        if (port.isEmpty()) {
            std::fprintf(stderr, "plcburn-gui: %s\n", error.c_str());
            return kExitNoSimulator;
        }
        std::fprintf(stderr, "plcburn-gui: simulated PLC on %s\n", utf8(port).c_str());
        dialog.putPortFirst(port);
    }
    // Ctrl-C or SIGTERM ends the window even during a burn: the link is stopped, the simulator ended.
    cli::stopOnInterrupt([&dialog] { dialog.endNow(); });
    // Opened once the window shows, so any message box stands over it.
    if (!options.programFile.isEmpty())
        QTimer::singleShot(0, &dialog, [&dialog, path = QFileInfo(options.programFile).absoluteFilePath()] {
            dialog.openProgramFile(path);
        });
    dialog.exec();
    return kExitOk;
}

}  // namespace app
