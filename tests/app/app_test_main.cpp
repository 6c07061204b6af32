// The window's tests run offscreen unless told otherwise, inside the application object the program
// itself uses, so style and fonts are the product's. What the windows hand the desktop to open is kept,
// never opened.
#include <gtest/gtest.h>

#include "app/user_app.h"
#include "desktop_urls.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app::CUSERApp application(argc, argv);
    new apptest::DesktopUrls(&application);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
