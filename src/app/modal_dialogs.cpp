#include "app/modal_dialogs.h"

#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>

#include "app/qt_text.h"
#include "dialogs/messages.h"
#include "session/messages.h"

namespace app {

namespace {

// QT_LOGGING_RULES="plcburn.boxes=true" writes every box to stderr as it opens and closes: what the user
// was told, for a bug report and for the tests that drive the real window from outside.
Q_LOGGING_CATEGORY(lcBoxes, "plcburn.boxes", QtWarningMsg)

// Every box is application-modal, owned or not. The main window runs modally itself, and a box that is
// not modal too would be blocked by it: left behind the window, deaf to its keys and its close box. Modal,
// it also keeps the user from starting another command underneath it while the one that raised it waits.
// It takes the front and the keyboard as it opens, because the user did not ask for it.
int runBox(QMessageBox& box) {
    box.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    qCInfo(lcBoxes).noquote() << "box shown:" << box.windowTitle() << "|" << box.text();
    const int answer = box.exec();
    qCInfo(lcBoxes).noquote() << "box closed:" << box.text();
    return answer;
}

}  // namespace

// A box without an owner stands on its own, centred on the screen; an owned one over its owner.
void QtModalDialogs::showMessage(const QString& caption, const QString& text, QWidget* owner, const QString& detail) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    box.setInformativeText(detail);
    runBox(box);
}

bool QtModalDialogs::confirmPowerCycle(const QString& caption, const QString& text, QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    return runBox(box) == QMessageBox::Ok;
}

QString QtModalDialogs::chooseProgramFile(QWidget* owner) {
    QFileDialog dialog(owner);
    // Qt's own dialog speaks the window's language; a desktop's native one would speak the user's locale.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(qt(dialogs::text::kProgramFileFilter));
    dialog.setDefaultSuffix(qt(session::text::kProgramFileSuffix));
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace app
