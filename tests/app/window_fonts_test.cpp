// The window's fonts: the template's where it is installed, else a Chinese family that is there, so no
// text is measured or drawn in a font without Chinese letters.
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QStringList>

#include <gtest/gtest.h>

#include "app/window_fonts.h"
#include "window_fixture.h"

namespace apptest {
namespace {

// Fonts as a machine might have them: every name a family answers to, and the Chinese families among
// them with whether their Latin letters share one width.
struct Machine {
    QStringList names;
    QStringList chinese;
    QStringList chineseFixed;

    app::InstalledFonts fonts() const {
        return {[this](const QString& family) { return names.contains(family); },
                [this](bool fixedPitch) { return fixedPitch ? chineseFixed : chinese; }};
    }
};

TEST(WindowFonts, TheTemplatesFontElseAChineseFamilyThatIsThere) {
    const QString wqy = QStringLiteral("WenQuanYi Micro Hei");
    const QString wqyMono = QStringLiteral("WenQuanYi Micro Hei Mono");
    const QString noto = QStringLiteral("Noto Sans CJK SC");
    const QString notoMono = QStringLiteral("Noto Sans Mono CJK SC");
    const QString uming = QStringLiteral("AR PL UMing CN");
    const Machine windows{{"SimSun", "宋体", "NSimSun", "新宋体", wqy, wqyMono}, {"SimSun", "NSimSun", wqy, wqyMono},
                          {"NSimSun", wqyMono}};
    const Machine wqyOnly{{wqy, wqyMono, "DejaVu Sans"}, {wqy, wqyMono}, {wqyMono}};
    const Machine notoOnly{{noto, notoMono, "DejaVu Sans"}, {noto, notoMono}, {notoMono}};
    const Machine umingOnly{{uming, "DejaVu Sans"}, {uming}, {}};
    const Machine latinOnly{{"DejaVu Sans", "DejaVu Sans Mono"}, {}, {}};
    struct Case {
        const char* name;
        const Machine& machine;
        QString dialog;
        QString log;
    };
    const Case cases[] = {
        {"the template's font", windows, QString::fromUtf8("宋体"), QString::fromUtf8("新宋体")},
        {"the package's first choice", wqyOnly, wqy, wqyMono},
        {"its alternative", notoOnly, noto, notoMono},
        {"any Chinese family", umingOnly, uming, uming},
        {"none: the system's fallback", latinOnly, QString::fromUtf8("宋体"), QString::fromUtf8("新宋体")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::chooseFamily(dialogs::kDialogFont, c.machine.fonts()), c.dialog) << c.name;
        EXPECT_EQ(app::chooseFamily(dialogs::kLogFont, c.machine.fonts()), c.log) << c.name;
    }
}

// On this machine: the window and its listing are set in a family that is installed and writes Chinese.
TEST_F(WindowTest, TextsAreSetInAnInstalledChineseFont) {
    startWindow();
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    ASSERT_FALSE(chinese.isEmpty()) << "no Chinese font installed";
    for (const QWidget* widget : {static_cast<const QWidget*>(window.get()),
                                  static_cast<const QWidget*>(find<QPlainTextEdit>(dialogs::ctl::kLogBox))}) {
        const QString family = QFontInfo(widget->font()).family();
        EXPECT_TRUE(chinese.contains(family)) << family.toStdString();
    }
}

}  // namespace
}  // namespace apptest
