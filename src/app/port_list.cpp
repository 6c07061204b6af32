#include "app/port_list.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace app {

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // A typed path is used as it stands; it never becomes an entry of the list.
    setInsertPolicy(QComboBox::NoInsert);
}

// The list is a few letters wide; its drop-down is as wide as the longest name with its adapter needs.
void PortComboBox::showPopup() {
    Q_EMIT aboutToShowPopup();
    QAbstractItemView* entries = view();
    const int needed = entries->sizeHintForColumn(0) + 2 * entries->frameWidth() +
                       (count() > maxVisibleItems() ? entries->verticalScrollBar()->sizeHint().width() : 0);
    entries->setMinimumWidth(needed);
    QComboBox::showPopup();
}

}  // namespace app
