#include "app/port_list.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSerialPortInfo>
#include <QSignalBlocker>

namespace app {

QList<PortEntry> portEntries(const QStringList& first) {
    QList<PortEntry> entries;
    for (const QString& device : first) entries.append({device, device});
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const QString device = port.systemLocation();
        if (first.contains(device)) continue;
        const QString description = port.description();
        entries.append({device, description.isEmpty() ? device : device + " (" + description + ")"});
    }
    return entries;
}

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // A typed path is used as it stands; it never becomes an entry of the list.
    setInsertPolicy(QComboBox::NoInsert);
}

void PortComboBox::setEntries(const QList<PortEntry>& entries) {
    const QString chosen = device();
    const QSignalBlocker block(this);
    clear();
    for (const PortEntry& entry : entries) addItem(entry.label, entry.device);
    const int index = chosen.isEmpty() ? -1 : findData(chosen);
    if (index >= 0)
        setCurrentIndex(index);
    else
        setEditText(chosen);  // typed, or a port that has gone: shown as its device
}

QString PortComboBox::device() const {
    const QString shown = currentText();
    const int index = findText(shown, Qt::MatchExactly);
    return index >= 0 ? itemData(index).toString() : shown.trimmed();
}

int PortComboBox::position() const { return findText(currentText(), Qt::MatchExactly); }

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
