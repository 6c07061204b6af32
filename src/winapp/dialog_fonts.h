// Which family stands in for a control table's font on this system: the table's own where it is
// installed, else the first of the Chinese families it names that is.
#pragma once

#include <string_view>

#include "dialogs/control_table.h"

namespace winapp {

// The first family of the wish that the system has; the first one named when it has none of them, so
// that Windows' own font mapping picks a face for the Chinese character set.
std::string_view presentFamily(const dialogs::FontWish& wish);

}  // namespace winapp
