// F1's rule on its own: which guide a stated language asks for, and where an installed or built plcburn
// has it. The windows' cases (tests/support/window_cases.h) hold both windows to the same rule.
#include "session/guide.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/utf8_path.h"
#include "session/messages.h"
#include "support/temp_dir.h"
#include "support/window_cases.h"

namespace session {
namespace {

namespace fs = std::filesystem;

TEST(GuideLanguage, ChineseUnlessALanguageIsStatedThatIsNot) {
    struct Case {
        const char* stated;
        GuideLanguage guide;
    };
    constexpr GuideLanguage zh = GuideLanguage::Chinese;
    constexpr GuideLanguage en = GuideLanguage::English;
    const Case cases[] = {
        // Nothing stated, or only the C library's own locale.
        {"", zh}, {"C", zh}, {"C.UTF-8", zh}, {"POSIX", zh}, {"c.utf8", zh},
        // Chinese as POSIX, Windows and BCP 47 write it, in any case.
        {"zh", zh}, {"zh_CN.UTF-8", zh}, {"zh_TW", zh}, {"zh-Hans", zh}, {"zh-CN", zh}, {"ZH_cn.gb18030", zh},
        {"zh_CN@pinyin", zh},
        // Any other language, however written; a language that only begins with z or c is another.
        {"en_US.UTF-8", en}, {"de_DE", en}, {"en", en}, {"en-US", en}, {"ja_JP.eucJP", en}, {"zu_ZA", en},
        {"zha", en}, {"cy_GB", en}, {"Cs_CZ", en},
    };
    for (const Case& c : cases) EXPECT_EQ(guideLanguage(c.stated), c.guide) << '"' << c.stated << '"';
}

class FindGuideTest : public ::testing::Test {
protected:
    // A guide's file (or, ending in '/', a folder of that name) in the tree.
    void put(const std::string& name) const {
        const fs::path path = tree.path() / common::pathFromUtf8(name);
        if (name.ends_with('/')) {
            fs::create_directories(path);
            return;
        }
        fs::create_directories(path.parent_path());
        wpgtest::writeText(path, "<html></html>");
    }
    std::string inTree(const std::string& name) const {
        return common::utf8FromPath((tree.path() / common::pathFromUtf8(name)).lexically_normal().make_preferred());
    }

    wpgtest::TempDir tree;
    wpgtest::TestGuide system;
};

// A folder that bears the guide's name is no guide: the search goes on to the other language's file.
TEST_F(FindGuideTest, AFolderNamedLikeTheGuideIsNone) {
    system.root = tree.path();
    put("bin/docs/guide.zh-CN.html/");
    put("share/doc/plcburn/docs/guide.en.html");
    const GuideSearch search = findGuide(system);
    EXPECT_EQ(search.language, GuideLanguage::Chinese);
    EXPECT_EQ(search.file, inTree("share/doc/plcburn/docs/guide.en.html"));
}

// The program's folder is UTF-8 like every name in the program, also on Windows, where a path made from
// a narrow string would read it in the ANSI code page and find nothing.
TEST_F(FindGuideTest, AProgramFolderWithChineseLettersIsFound) {
    system.root = tree.path() / common::pathFromUtf8("工程师的工具");
    put("工程师的工具/bin/docs/guide.zh-CN.html");
    EXPECT_EQ(findGuide(system).file, inTree("工程师的工具/bin/docs/guide.zh-CN.html"));
}

// The folders come out whole and plain (no "..") in the box, each with its separator, the user's guide
// named first.
TEST_F(FindGuideTest, TheMissingReasonNamesTheUsersGuideFirstAndEachFolder) {
    system.root = tree.path();
    system.language = "en_US.UTF-8";
    const GuideSearch search = findGuide(system);
    EXPECT_EQ(search.file, "");
    const std::string separator(1, fs::path::preferred_separator);
    EXPECT_EQ(search.folders, (std::vector<std::string>{inTree("bin/docs") + separator,
                                                        inTree("share/doc/plcburn/docs") + separator}));
    const std::string reason = guideMissingReason(search);
    EXPECT_EQ(reason.rfind("Neither guide.en.html nor guide.zh-CN.html is in " + search.folders[0] +
                               std::string(text::kGuideFolderSeparator) + search.folders[1],
                           0),
              0u)
        << reason;
}

// Without the program's folder nothing is looked for, not even where the window was started.
TEST_F(FindGuideTest, WithoutTheProgramsFolderNothingIsLookedFor) {
    class Nowhere : public wpgtest::TestGuide {
    public:
        std::string executableFolder() const override { return {}; }
    } nowhere;
    fs::create_directories(tree.path() / "docs");
    wpgtest::writeText(tree.path() / "docs" / "guide.zh-CN.html", "<html></html>");
    const fs::path started = fs::current_path();
    fs::current_path(tree.path());
    const GuideSearch search = findGuide(nowhere);
    fs::current_path(started);
    EXPECT_EQ(search.file, "");
    EXPECT_EQ(search.folders, std::vector<std::string>{});
    EXPECT_NE(guideMissingReason(search).find(text::kGuideNoFolder), std::string::npos);
}

}  // namespace
}  // namespace session
