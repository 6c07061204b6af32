// The window's tests run offscreen unless told otherwise, inside the application object the program
// itself uses, so style and fonts are the product's.
#include <gtest/gtest.h>

#include "app/user_app.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app::CUSERApp application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
