#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>

// The resource lives in a static library: nothing would pull it into the program without this call.
static void initResources() { Q_INIT_RESOURCE(plcburn_gui); }

namespace app {

QIcon appIcon() {
    initResources();
    QSvgRenderer renderer(QStringLiteral(":/plcburn/plcburn.svg"));
    QIcon icon;
    if (!renderer.isValid()) return icon;
    for (const int size : std::array{16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace app
