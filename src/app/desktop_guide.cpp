#include "app/desktop_guide.h"

#include <QDesktopServices>
#include <QUrl>

#include "app/qt_text.h"

namespace app {

// A local file's URL: the file name is never read as a command line or as a URL with a query of its own.
bool DesktopGuideSystem::open(const std::string& file) const {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(qt(file)));
}

const session::GuideSystem& desktopGuideSystem() {
    static const DesktopGuideSystem system;
    return system;
}

}  // namespace app
