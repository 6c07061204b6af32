// plcburn-gui's command line: what each accepted form sets, and the forms it refuses.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace apptest {
namespace {

// The first call packs every option at once: --sim-args takes the next argument whole, spaces
// included, a settings path containing a space comes back unchanged, and the one bare argument
// becomes the program file. The second call shows the defaults when nothing is given.
TEST(GuiCommandLine, AcceptedFormsSetTheirOptions) {
    const auto parsed = app::parseOptions({"plcburn-gui", "--simulate", "--sim-args", "--drop 0.1 --seed 3",
                                           "--settings", "/tmp/a b/set.ini", "conveyor.wpg"});
    ASSERT_TRUE(parsed.options) << parsed.error.toStdString();
    EXPECT_TRUE(parsed.options->simulate);
    EXPECT_EQ(parsed.options->simulatorArguments, QStringLiteral("--drop 0.1 --seed 3"));
    EXPECT_EQ(parsed.options->settingsPath, QStringLiteral("/tmp/a b/set.ini"));
    EXPECT_EQ(parsed.options->programFile, QStringLiteral("conveyor.wpg"));

    const auto bare = app::parseOptions({"plcburn-gui"});
    ASSERT_TRUE(bare.options);
    EXPECT_FALSE(bare.options->simulate);
    EXPECT_TRUE(bare.options->settingsPath.isEmpty()) << "plc_sys.ini beside the program";
}

TEST(GuiCommandLine, RefusedForms) {
    // These cover a settings value without an .ini name, a bare .ini, a missing value, --sim-args
    // alone, a second program file and an option the parser refuses.
    const QStringList refused[] = {
        {"plcburn-gui", "--settings", "plc_sys.txt"},  // the settings class appends .ini itself
        {"plcburn-gui", "--settings", ".ini"},
        {"plcburn-gui", "--settings"},
        {"plcburn-gui", "--sim-args", "--pace"},  // without --simulate
        {"plcburn-gui", "a.wpg", "b.wpg"},
        {"plcburn-gui", "--port", "/dev/ttyUSB0"},
    };
    // Each form must give no options and a non-empty error; both checks print the joined arguments
    // so a failure names the form.
    for (const QStringList& args : refused) {
        const auto parsed = app::parseOptions(args);
        EXPECT_FALSE(parsed.options) << args.join(' ').toStdString();
        EXPECT_FALSE(parsed.error.isEmpty()) << args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace apptest
