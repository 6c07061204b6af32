// Which family stands in for a control table's font on this system: the table's own where it is
// installed, else the first of the Chinese families it names that is. And the listing box's font, whose
// Latin letters must share one width so that the listing's columns line up.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/control_table.h"

namespace winapp {

// The first family of the wish that the system has; the first one named when it has none of them, so
// that Windows' own font mapping picks a face for the Chinese character set.
std::string_view presentFamily(const dialogs::FontWish& wish);

// What choosing the listing's family needs to know of the installed fonts, at the size it is set in.
struct InstalledFonts {
    // The family is installed and its printable Latin letters share one width.
    std::function<bool(std::string_view family)> sharesOneWidth;
    // The scalable families the system reports as fixed pitch, those that write Chinese alone when asked.
    std::function<std::vector<std::string>(bool chinese)> fixedPitch;
};

// The fonts as GDI has them, measured at this LOGFONT height.
InstalledFonts installedFonts(LONG height);

// The listing's family where the dialog's font is not of one width (宋体's Latin letters are; the
// families that stand in for it mostly are not): the first of the wish's families whose letters share one
// width, else such a family that writes Chinese, else any such family. Empty when the system has none.
std::string listingFamily(const dialogs::FontWish& wish, const InstalledFonts& installed);

// Gives the listing box a font of `wish` whose letters share one width when the dialog's font, which it
// has, is not such a font. The font lives as long as the box.
void useListingFont(HWND listing, const dialogs::FontWish& wish);

}  // namespace winapp
