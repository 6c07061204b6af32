// The port box: an editable drop-down list that takes whatever device path the user types (a
// pseudo-terminal, a /dev/serial/by-id/ link). What it lists and shows is the window model's
// (session/window_model.h); the box only says when it is about to drop down, and drops down wide enough
// for each whole name.
#pragma once

#include <QComboBox>

namespace app {

class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortComboBox(QWidget* parent = nullptr);

Q_SIGNALS:
    // Just before the list drops down, so it can show the ports present now.
    void aboutToShowPopup();

protected:
    void showPopup() override;
};

}  // namespace app
