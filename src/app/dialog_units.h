// Dialog units to pixels, as a dialog template is laid out: a horizontal unit is a quarter of the
// font's average Latin letter width, a vertical unit an eighth of its height. The layout thus follows
// the font, and the table's numbers stay those of the template.
#pragma once

#include <QRect>

class QFont;

namespace app {

class DialogUnits {
public:
    DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}
    // baseX: the average width of the 52 letters a-z and A-Z, rounded; baseY: the font's height.
    static DialogUnits of(const QFont& font);

    int baseX() const { return m_baseX; }
    int baseY() const { return m_baseY; }
    int x(int units) const { return scale(units, m_baseX, 4); }
    int y(int units) const { return scale(units, m_baseY, 8); }
    QRect rect(int x, int y, int w, int h) const;

private:
    // units * base / per, rounded half away from zero, as a template's coordinates are.
    static int scale(int units, int base, int per);

    int m_baseX;
    int m_baseY;
};

}  // namespace app
