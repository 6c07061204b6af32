/*
 * Answers the header's font questions from Qt's font database, then picks the window's family from
 * a wish by falling back through the installed Simplified Chinese families.
 */
#include "app/window_fonts.h"

#include <QFontDatabase>

#include "app/qt_text.h"

namespace app {

InstalledFonts installedFonts() {
    return {
        [](const QString& family) { return QFontDatabase::hasFamily(family); },
        [](bool fixedPitch) {
            QStringList found;
            for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
                // Private families are internal to the system and never offered, so the choice
                // only lands on a family that can be named.
                if (QFontDatabase::isPrivateFamily(family)) continue;
                if (fixedPitch && !QFontDatabase::isFixedPitch(family)) continue;
                found.append(family);
            }
            return found;
        },
    };
}

QString chooseFamily(const dialogs::FontWish& wish, const InstalledFonts& installed) {
    for (const std::string_view family : wish.families)
        if (!family.empty() && installed.has(qt(family))) return qt(family);
    if (wish.fixedPitch)
        if (const QStringList fixed = installed.chinese(true); !fixed.isEmpty()) return fixed.front();
    if (const QStringList any = installed.chinese(false); !any.isEmpty()) return any.front();
    // With no wished family installed and no Chinese family at all, the first wished name is
    // returned though it is missing.
    return qt(wish.families.front());
}

}  // namespace app
