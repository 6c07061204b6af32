// plcburn-gui: the main window.
#include <cstdio>

#include "app/command_line.h"
#include "app/user_app.h"

int main(int argc, char** argv) {
    // Help needs no display, so it is given before the application connects to one.
    if (app::wantsHelp(argc, argv)) {
        std::fputs(app::usageText().c_str(), stdout);
        return session::kExitOk;
    }
    app::CUSERApp application(argc, argv);
    return application.InitInstance();
}
