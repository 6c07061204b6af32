// Which installed family sets the window's texts. The template's font is seldom installed on Linux,
// and a family without Chinese letters leaves the dialog units measured on the wrong font, so the
// choice looks at what is there.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "dialogs/control_table.h"

namespace app {

// What the choice needs to know of the installed fonts.
struct InstalledFonts {
    std::function<bool(const QString& family)> has;  // by any of the family's names
    // The families that write Simplified Chinese; with `fixedPitch`, only those whose Latin letters
    // share one width.
    std::function<QStringList(bool fixedPitch)> chinese;
};

// The fonts as the font database has them.
InstalledFonts installedFonts();

// The first of the wished families that is installed; else an installed Chinese family, one of fixed
// pitch first where the wish asks for it; else the wish's first family, left to the system's fallback.
QString chooseFamily(const dialogs::FontWish& wish, const InstalledFonts& installed);

}  // namespace app
