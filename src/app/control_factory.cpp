/*
 * Turns control-table rows into Qt widgets on a window. makeControl picks the widget class from
 * the row's kind and sets each kind's behaviour, while buildFromTable names each widget, places it
 * through DialogUnits and gathers those with an id into the hash that controlOf reads later.
 * dialogFont supplies the font for both the windows and the log box.
 */
#include "app/control_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "app/dialog_units.h"
#include "app/port_list.h"
#include "app/qt_text.h"
#include "app/window_fonts.h"

namespace app {

namespace {

// How many entries a dropped-down list shows: its template height holds the closed list and them.
int visibleEntries(const dialogs::ControlRow& row) {
    // Integer division drops a partial entry, and a row no taller than the closed list still shows
    // one entry instead of zero or a negative count.
    return std::max(1, (row.h - dialogs::kClosedListHeight) / dialogs::kListEntryHeight);
}

QWidget* makeControl(const dialogs::ControlRow& row, QWidget* parent) {
    const QString text = qt(row.text);
    switch (row.kind) {
        case dialogs::ControlKind::Label: {
            auto* label = new QLabel(text, parent);
            label->setTextFormat(Qt::PlainText);  // "<-- ... -->" is text, not markup
            return label;
        }
        case dialogs::ControlKind::Edit: return new QLineEdit(text, parent);
        case dialogs::ControlKind::ReadOnlyEdit: {
            auto* edit = new QLineEdit(text, parent);
            edit->setReadOnly(true);
            return edit;
        }
        case dialogs::ControlKind::Button: {
            auto* button = new QPushButton(text, parent);
            // No button is a default one, so Enter in the path edit never starts a download.
            button->setAutoDefault(false);
            button->setDefault(false);
            return button;
        }
        case dialogs::ControlKind::CheckBox: {
            auto* box = new QCheckBox(text, parent);
            // Every check box is created checked, whatever the row's text.
            box->setChecked(true);
            return box;
        }
        case dialogs::ControlKind::GroupBox: return new QGroupBox(text, parent);
        case dialogs::ControlKind::DropList: {
            auto* box = new QComboBox(parent);
            box->setMaxVisibleItems(visibleEntries(row));
            return box;
        }
        case dialogs::ControlKind::PortList: {
            auto* box = new PortComboBox(parent);
            box->setMaxVisibleItems(visibleEntries(row));
            return box;
        }
        case dialogs::ControlKind::LogBox: {
            auto* log = new QPlainTextEdit(text, parent);
            log->setFont(dialogFont(dialogs::kLogFont));
            log->setLineWrapMode(QPlainTextEdit::NoWrap);
            log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // The listing is for reading: the keys move and select in it, Tab moves on to the next control.
            log->setReadOnly(true);
            log->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            log->setTabChangesFocus(true);
            return log;
        }
        case dialogs::ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, 100);
            bar->setTextVisible(false);
            return bar;
        }
    }
    // Reached only for a kind value outside the named enumerators, which still gets a plain
    // widget, so callers never get null here.
    return new QWidget(parent);
}

}  // namespace

QFont dialogFont(const dialogs::FontWish& wish, int points) {
    // chooseFamily settles the family from the wish and the installed fonts, and the size is set
    // separately, so one wish serves several point sizes.
    QFont font(chooseFamily(wish, installedFonts()));
    font.setPointSize(points);
    return font;
}

QString objectNameOf(const dialogs::ControlRow& row) {
    // Rows without an id all share kPlainText, so their position tells them apart in the name.
    if (row.id == dialogs::kPlainText) return QStringLiteral("static_%1_%2").arg(row.x).arg(row.y);
    return QStringLiteral("ctl%1").arg(row.id);
}

QHash<int, QWidget*> buildFromTable(std::span<const dialogs::ControlRow> rows, QWidget& window,
                                    const DialogUnits& units) {
    QHash<int, QWidget*> controls;
    for (const dialogs::ControlRow& row : rows) {
        QWidget* widget = makeControl(row, &window);
        widget->setObjectName(objectNameOf(row));
        // The height comes from dialogs::shownHeight, not row.h, which for a drop list also holds
        // the dropped-down entries.
        widget->setGeometry(units.rect(row.x, row.y, row.w, dialogs::shownHeight(row)));
        // Plain-text rows stay out of the hash; for a repeated id QHash::insert keeps the later
        // widget.
        if (row.id != dialogs::kPlainText) controls.insert(row.id, widget);
    }
    return controls;
}

}  // namespace app
