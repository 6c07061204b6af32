// Windows built from a control table: one widget per row, named and placed as the row says. The main
// window and the query window share this, so a row means the same on both.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QWidget>

#include <span>
#include <string_view>

#include "dialogs/control_table.h"

namespace app {

class DialogUnits;

// A dialog with a fixed frame and a close box, without minimise and maximise boxes.
inline constexpr Qt::WindowFlags kFixedDialogWithCloseBox = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                                            Qt::MSWindowsFixedSizeDialogHint;

// The wished font, or the installed Chinese family that stands in for it, at `points`.
QFont dialogFont(const dialogs::FontWish& wish, int points = dialogs::kFontPoints);

// `ctl1014` for control 1014; a control without an id is named after its place, `static_X_Y`.
QString objectNameOf(const dialogs::ControlRow& row);

// Creates every row as a child of `window`, placed in pixels by `units`; the controls by id.
QHash<int, QWidget*> buildFromTable(std::span<const dialogs::ControlRow> rows, QWidget& window,
                                    const DialogUnits& units);

// A built control of the kind its row makes.
template <typename Widget>
Widget* controlOf(const QHash<int, QWidget*>& controls, int id) {
    auto* widget = qobject_cast<Widget*>(controls.value(id, nullptr));
    Q_ASSERT(widget != nullptr);
    return widget;
}

}  // namespace app
