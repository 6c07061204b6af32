// plcburn-gui: the main window.
#include "app/user_app.h"

int main(int argc, char** argv) {
    app::CUSERApp application(argc, argv);
    return application.InitInstance();
}
