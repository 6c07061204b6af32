#include "app/port_list.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>

#include "app/qt_text.h"
#include "dialogs/messages.h"
#include "host/serial_ports.h"

namespace app {

QList<PortEntry> portEntries(const QStringList& first) {
    QList<PortEntry> entries;
    for (const QString& device : first) entries.append({device, device});
    for (const host::PortInfo& port : host::listSerialPorts()) {
        const QString device = qt(port.device);
        if (first.contains(device)) continue;
        const QString description = qt(port.description);
        entries.append({device, description.isEmpty() ? device : device + " (" + description + ")"});
    }
    return entries;
}

PortComboBox::PortComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // A typed path is used as it stands; it never becomes an entry of the list.
    setInsertPolicy(QComboBox::NoInsert);
}

bool storedDeviceStillThere(const QString& device) {
    static const QRegularExpression numberedTerminal(QStringLiteral("^/dev/pts/[0-9]+$"));
    return QFileInfo::exists(device) && !numberedTerminal.match(QDir::cleanPath(device)).hasMatch();
}

void PortComboBox::setEntries(const QList<PortEntry>& entries) {
    const bool missing = showsMissing();
    const QString chosen = missing ? m_missing : device();
    const QSignalBlocker block(this);
    clear();
    for (const PortEntry& entry : entries) addItem(entry.label, entry.device);
    const int index = chosen.isEmpty() ? -1 : findData(chosen);
    if (index >= 0) {
        setCurrentIndex(index);  // also a missing port that is back
        m_missing.clear();
    } else {
        setEditText(missing ? missingLabel() : chosen);  // typed, or a port that has gone: shown as its device
    }
}

QString PortComboBox::device() const {
    const QString shown = currentText();
    const int index = findText(shown, Qt::MatchExactly);
    if (index >= 0) return itemData(index).toString();
    return showsMissing() ? QString() : shown.trimmed();
}

void PortComboBox::showMissing(const QString& device) {
    m_missing = device;
    setCurrentIndex(-1);
    setEditText(missingLabel());
}

bool PortComboBox::showsMissing() const { return !m_missing.isEmpty() && currentText() == missingLabel(); }

QString PortComboBox::missingLabel() const { return m_missing + qt(dialogs::text::kMissingPortMark); }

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
