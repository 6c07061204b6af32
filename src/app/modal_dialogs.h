// Every box the window waits on: OK-only message boxes, the power-cycle prompt and the open-file
// dialog. The product shows Qt's; tests put a recorder in their place, so nothing modal blocks them.
#pragma once

#include <QString>

class QWidget;

namespace app {

class ModalDialogs {
public:
    virtual ~ModalDialogs() = default;
    // An OK-only message box; the call returns once it is closed. Owned or not, the box comes to the
    // front, takes the keyboard and holds up the whole window (a box without an owner is centred on
    // the screen rather than on the window). A `detail` stands under the text: why, in English, under the
    // system's own words; empty for none.
    virtual void showMessage(const QString& caption, const QString& text, QWidget* owner, const QString& detail) = 0;
    // The power-cycle prompt, an OK-only box: true when it was closed with OK.
    virtual bool confirmPowerCycle(const QString& caption, const QString& text, QWidget* owner) = 0;
    // The open-file dialog for program files: the chosen path, empty when cancelled.
    virtual QString chooseProgramFile(QWidget* owner) = 0;
};

class QtModalDialogs : public ModalDialogs {
public:
    void showMessage(const QString& caption, const QString& text, QWidget* owner, const QString& detail) override;
    bool confirmPowerCycle(const QString& caption, const QString& text, QWidget* owner) override;
    QString chooseProgramFile(QWidget* owner) override;
};

}  // namespace app
