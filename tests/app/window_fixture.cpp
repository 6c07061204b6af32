#include "window_fixture.h"

#include "settings/code_page.h"
#include "support/program_source.h"

namespace apptest {

void WindowTest::writeSettings(const std::string& utf8) {
    const std::string bytes = settings::toCodePage(utf8);
    dir.write("plc_sys.ini", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string WindowTest::program(const std::string& source, const std::string& name) {
    const auto compiled = wpgtest::compileSource(source);
    EXPECT_TRUE(compiled.ok()) << compiled.error;
    return dir.write(name, compiled.bytes);
}

app::CUSERDlg& WindowTest::startWindow() {
    store = app::settingsFile(settingsPath());
    window = std::make_unique<app::CUSERDlg>(*store, dialogs);
    window->show();
    return *window;
}

}  // namespace apptest
