// The port list: the PC's serial ports as the system reports them, the ports the window was asked to
// put first (the simulated PLC), and whatever device path the user types (a pseudo-terminal, a
// /dev/serial/by-id/ link), which the system's list never shows.
#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

namespace app {

struct PortEntry {
    QString device;  // what the link opens
    QString label;   // what the list shows: the device, with the adapter's description where known
};

// `first`, then the system's ports that are not among them.
QList<PortEntry> portEntries(const QStringList& first);

class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortComboBox(QWidget* parent = nullptr);

    // Refills the list, keeping the chosen or typed port as it is shown.
    void setEntries(const QList<PortEntry>& entries);
    // The device the shown text names: a listed port's device, or the text as typed.
    QString device() const;
    // The position of the shown port in the list, or -1 for a typed one that is not listed.
    int position() const;

Q_SIGNALS:
    // Just before the list drops down, so it can show the ports present now. The drop-down shows each
    // whole name, wider than the list itself.
    void aboutToShowPopup();

protected:
    void showPopup() override;
};

}  // namespace app
