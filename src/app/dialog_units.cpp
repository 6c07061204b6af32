#include "app/dialog_units.h"

#include <QFontMetrics>

namespace app {

DialogUnits DialogUnits::of(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

int DialogUnits::scale(int units, int base, int per) {
    const int product = units * base;
    return product >= 0 ? (product + per / 2) / per : -((-product + per / 2) / per);
}

QRect DialogUnits::rect(int x0, int y0, int w, int h) const {
    // Both edges are scaled, so neighbouring controls meet where the template says they do.
    const int left = x(x0);
    const int top = y(y0);
    return {left, top, x(x0 + w) - left, y(y0 + h) - top};
}

}  // namespace app
