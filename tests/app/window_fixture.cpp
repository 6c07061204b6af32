#include "window_fixture.h"

#include "settings/gbk.h"
#include "support/program_source.h"

namespace apptest {

void WindowTest::writeSettings(const std::string& utf8) {
    const auto gbk = settings::utf8ToGbk(utf8);
    ASSERT_TRUE(gbk);
    dir.write("plc_sys.ini", std::vector<std::uint8_t>(gbk->begin(), gbk->end()));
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
