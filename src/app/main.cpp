// plcburn-gui: the main window.
#include <cstdio>
#include <string_view>

#include "app/command_line.h"
#include "app/user_app.h"

int main(int argc, char** argv) {
    // Help needs no display, so it is given before the application connects to one.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--help") {
            std::fputs(app::usageText().c_str(), stdout);
            return app::kExitOk;
        }
    app::CUSERApp application(argc, argv);
    return application.InitInstance();
}
