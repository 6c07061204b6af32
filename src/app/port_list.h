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

// Whether a device kept from an earlier start, and not among the system's ports, may be opened again as
// the same device: its path still exists, and it is no numbered pseudo-terminal (/dev/pts/N), whose
// number goes to whichever program opens a terminal next.
bool storedDeviceStillThere(const QString& device);

class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortComboBox(QWidget* parent = nullptr);

    // Refills the list, keeping the chosen or typed port as it is shown.
    void setEntries(const QList<PortEntry>& entries);
    // The device the shown text names: a listed port's device, or the text as typed; none while a
    // missing device is shown.
    QString device() const;
    // Shows a device that is gone, marked so; it names no device until the system lists it again or
    // the user chooses or types another.
    void showMissing(const QString& device);
    bool showsMissing() const;
    // The position of the shown port in the list, or -1 for a typed one that is not listed.
    int position() const;

Q_SIGNALS:
    // Just before the list drops down, so it can show the ports present now. The drop-down shows each
    // whole name, wider than the list itself.
    void aboutToShowPopup();

protected:
    void showPopup() override;

private:
    QString missingLabel() const;
    QString m_missing;
};

}  // namespace app
