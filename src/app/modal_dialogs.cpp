#include "app/modal_dialogs.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>

#include "app/messages.h"
#include "app/qt_text.h"

namespace app {

void QtModalDialogs::showMessage(const QString& caption, const QString& text, QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    if (owner != nullptr) {
        box.exec();
        return;
    }
    // exec() would make the box application-modal; shown modeless and waited for, it blocks only the
    // command that raised it.
    box.setWindowModality(Qt::NonModal);
    QEventLoop loop;
    QObject::connect(&box, &QMessageBox::finished, &loop, &QEventLoop::quit);
    box.show();
    loop.exec();
}

bool QtModalDialogs::confirmPowerCycle(const QString& caption, const QString& text, QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    return box.exec() == QMessageBox::Ok;
}

QString QtModalDialogs::chooseProgramFile(QWidget* owner) {
    QFileDialog dialog(owner);
    // Qt's own dialog speaks the window's language; a desktop's native one would speak the user's locale.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qt(text::kProgramFileFilter));
    dialog.setDefaultSuffix(qt(text::kProgramFileSuffix));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace app
