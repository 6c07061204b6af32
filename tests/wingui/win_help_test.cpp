// F1 in plcburn-gui.exe under wine, pressed with a real key (see win_window_fixture.h): the guide of
// Windows' display language, which wine takes from LC_ALL, handed to the shell, or the box that says
// why not, over the window F1 was pressed in. With .html files given to wine's htmlfile class, the shell
// hands the guide to winebrowser, which starts the first of the prefix's "Browsers": here a script that
// writes down what it is given, so that no browser starts. Without (the prefix's own state: its
// mshtml, which would register them, is switched off) no program shows HTML files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addrtools/messages.h"
#include "dialogs/control_table.h"
#include "dialogs/query_control_table.h"
#include "session/messages.h"
#include "support/temp_dir.h"
#include "win_window_fixture.h"

namespace wingui {
namespace {

namespace ctl = dialogs::ctl;

const Window* queryIn(const Screen& s) {
    for (const Window& w : s.windows)
        if (w.caption == addrtools::kQueryWindowCaption && w.control(dialogs::query::kPlcModelListId) != nullptr)
            return &w;
    return nullptr;
}

class HelpTest : public WinWindowTest {
protected:
    std::filesystem::path shownPath() const { return dir.path() / "shown.txt"; }

    // The prefix's browser: a script that notes its argument.
    void recordTheBrowser() {
        const std::filesystem::path script = dir.path() / "browser.sh";
        wpgtest::writeText(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + shownPath().string() + "'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const wpgtest::ProgramRun set =
            wine({"reg", "add", "HKCU\\Software\\Wine\\WineBrowser", "/v", "Browsers", "/d", script.string(), "/f"});
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    // Whether the shell has a program for HTML files: wine's browser, or none.
    void htmlFilesOpen(bool open) {
        const wpgtest::ProgramRun set =
            open ? wine({"reg", "add", "HKCR\\.html", "/ve", "/d", "htmlfile", "/f"})
                 : wine({"reg", "delete", "HKCR\\.html", "/f"});
        ASSERT_TRUE(set.exitCode == 0 || !open) << set.err;
    }

    // 扩展模块地址查询 clicked, its greeting box closed with Enter: the query window in front.
    Window openQuery() {
        clickControl(ctl::kExpansionButton);
        waitForBox(std::string(addrtools::kMsgConfigureFirst));
        key("Return");
        const Screen screen = lookUntil(
            [](const Screen& s) { return queryIn(s) != nullptr && s.box() == nullptr && s.foreground == queryIn(s)->handle; },
            "the query window in front");
        return queryIn(screen) != nullptr ? *queryIn(screen) : Window{};
    }
};

TEST_F(HelpTest, F1OpensTheGuideOfWindowsLanguageOrSaysWhyNot) {
    struct Case {
        const char* name;
        const char* locale;  // LC_ALL, which wine makes Windows' display language
        bool guides;         // both guides in the docs folder beside the program
        bool browser;        // the shell has a program for HTML files
        bool inQueryWindow;
        const char* shown;  // the guide handed to the browser; empty: none
        std::string_view box;
        const char* beneath;  // what the English beneath the box names, in the docs folder
    };
    const Case cases[] = {
        {"a Chinese Windows", "zh_CN.UTF-8", true, true, false, "guide.zh-CN.html", "", ""},
        {"an English Windows", "en_US.UTF-8", true, true, false, "guide.en.html", "", ""},
        {"in the query window", "zh_CN.UTF-8", true, true, true, "guide.zh-CN.html", "", ""},
        {"no guide", "en_US.UTF-8", false, true, false, "", session::text::kGuideMissing, ""},
        {"no guide, in the query window", "zh_CN.UTF-8", false, true, true, "", session::text::kGuideMissing, ""},
        {"no browser", "zh_CN.UTF-8", true, false, false, "", session::text::kGuideNotOpened, "guide.zh-CN.html"},
    };
    ASSERT_NO_FATAL_FAILURE(recordTheBrowser());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(htmlFilesOpen(c.browser));
        const std::filesystem::path docs = appFolder() / "docs";
        std::filesystem::remove_all(docs);
        std::filesystem::remove(shownPath());
        if (c.guides) {
            std::filesystem::create_directories(docs);
            for (const char* guide : {"guide.zh-CN.html", "guide.en.html"}) wpgtest::writeText(docs / guide, "<html></html>");
        }
        ASSERT_NO_FATAL_FAILURE(startGui({}, {std::string("LC_ALL=") + c.locale}));
        waitForMain();
        waitForMainInFront();
        const Window pressedIn = c.inQueryWindow ? openQuery() : mainWindow;
        key("F1");
        if (*c.shown != '\0') {
            const std::string guide = (docs / c.shown).string();
            EXPECT_TRUE(wpgtest::waitUntil(
                [&] { return wpgtest::readText(shownPath()).find(guide) != std::string::npos; }, kWindowLimit))
                << "the browser was given: " << wpgtest::readText(shownPath());
            const std::string other = (docs / (c.shown == std::string("guide.en.html") ? "guide.zh-CN" : "guide.en")).string();
            EXPECT_EQ(wpgtest::readText(shownPath()).find(other), std::string::npos) << "one guide only";
        } else {
            // The English stands beneath the system's text in the box's one text.
            const std::string text = std::string(c.box) + "\n\n";
            const Screen screen = lookUntil(
                [&](const Screen& s) {
                    return s.box() != nullptr && s.box()->text(kBoxTextId).starts_with(text) && s.foreground == s.box()->handle;
                },
                "the box \"" + std::string(c.box) + "\" in front");
            ASSERT_NE(screen.box(), nullptr);
            const Window& box = *screen.box();
            EXPECT_EQ(box.owner, pressedIn.handle) << "the box stands over the window F1 was pressed in";
            EXPECT_EQ(box.caption, pressedIn.caption);
            EXPECT_NE(box.text(kBoxTextId).find(winPath((docs / c.beneath).string())), std::string::npos)
                << "the folder looked in, or the guide, beneath: " << box.text(kBoxTextId);
            key("Return");
            lookUntil([](const Screen& s) { return s.box() == nullptr; }, "the box closed");
        }
        if (c.inQueryWindow) {
            key("Escape");
            lookUntil([](const Screen& s) { return queryIn(s) == nullptr; }, "the query window hidden");
        }
        waitForMainInFront();
        key("Escape");
        const std::optional<int> status = waitForExit();
        ASSERT_TRUE(status.has_value()) << "Esc did not close the window after F1";
        EXPECT_EQ(*status, 0);
    }
}

}  // namespace
}  // namespace wingui
