// The listing's family where the dialog's font does not line its columns up, chosen from fonts as a
// machine might have them.
#include "winapp/dialog_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A machine's fonts: the families whose Latin letters share one width as measured, and what the system
// reports as fixed pitch (a report the measure may belie), the Chinese ones apart.
struct Machine {
    std::vector<std::string> measuredFixed;
    std::vector<std::string> reportedChinese;
    std::vector<std::string> reportedAny;

    winapp::InstalledFonts fonts() const {
        return {[this](std::string_view family) {
                    return std::find(measuredFixed.begin(), measuredFixed.end(), family) != measuredFixed.end();
                },
                [this](bool chinese) { return chinese ? reportedChinese : reportedAny; }};
    }
};

TEST(ListingFamily, TheWishedFamilyElseOneOfOneWidthChineseFirst) {
    struct Case {
        const char* name;
        Machine machine;
        const char* family;
    };
    const Case cases[] = {
        {"Chinese Windows: 新宋体", {{"新宋体", "NSimSun", "Consolas"}, {"新宋体"}, {"Consolas"}}, "新宋体"},
        {"wine with Debian's Chinese font", {{"WenQuanYi Micro Hei Mono", "Courier New"}, {}, {"Courier New"}},
         "WenQuanYi Micro Hei Mono"},
        {"a Chinese family of one width", {{"MS Gothic", "Courier New"}, {"MS Gothic"}, {"Courier New", "MS Gothic"}},
         "MS Gothic"},
        {"a Chinese family reported fixed that is not",
         {{"Courier New"}, {"SimSun-ExtB"}, {"SimSun-ExtB", "Courier New"}},
         "Courier New"},
        {"Windows without Chinese fonts", {{"Consolas", "Courier New"}, {}, {"Consolas", "Courier New"}}, "Consolas"},
        {"no family of one width", {{}, {}, {"Fixedsys"}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(winapp::listingFamily(dialogs::kLogFont, c.machine.fonts()), c.family) << c.name;
}

}  // namespace
