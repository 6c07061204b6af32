// plcburn-gui's command line.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

struct GuiOptions {
    QString settingsPath;  // empty: the window's plc_sys.ini (settings_location.h)
    QString programFile;   // opened after start-up, as the open command would
    bool simulate = false;
    QString simulatorArguments;  // as typed: one text, split like a shell would
};

struct ParsedOptions {
    std::optional<GuiOptions> options;
    QString error;  // why there are none
};

// `arguments` as the application holds them: the program's name first, the toolkit's own options gone.
ParsedOptions parseOptions(const QStringList& arguments);
QString usageText();
// True when the arguments ask for the usage text, which needs no display.
bool wantsHelp(int argc, char** argv);

// Exit statuses of plcburn-gui.
inline constexpr int kExitOk = 0;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoSimulator = 4;

}  // namespace app
