// The application's icon, drawn from our own SVG at the sizes window managers ask for.
#pragma once

#include <QIcon>

namespace app {

QIcon appIcon();

}  // namespace app
