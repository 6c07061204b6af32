// The product's boxes, raised from inside the main window while it runs modally, as every command
// raises them: each box, owned or not, holds up the window, takes the keyboard and closes with its
// button, Enter or Esc; the power-cycle prompt answers true for OK. Keys and clicks go through the
// box's window, the way the window system delivers them, so a box blocked by the main window would not
// see them.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include "app/modal_dialogs.h"

namespace apptest {
namespace {

// What the user does to the box in front.
enum class Action { Return, Enter, Escape, ClickOk };

const char* nameOf(Action action) {
    switch (action) {
        case Action::Return: return "Return";
        case Action::Enter: return "keypad Enter";
        case Action::Escape: return "Esc";
        case Action::ClickOk: return "click on OK";
    }
    return "?";
}

void act(QMessageBox* box, Action action) {
    QWindow* window = box->windowHandle();
    switch (action) {
        case Action::Return: QTest::keyClick(window, Qt::Key_Return); break;
        case Action::Enter: QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier); break;
        case Action::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
        case Action::ClickOk: {
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            const QPoint centre = ok->mapTo(box, ok->rect().center());
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
            break;
        }
    }
}

struct Seen {
    bool shown = false;
    bool active = false;        // the box has the keyboard
    bool holdsUpWindow = false;  // the box is the modal widget in front
    bool forced = false;        // the action did not close it, the watchdog did
};

// Raises a box as `raise` does from inside a running modal main window, then, once the box shows, does
// `action` to it. A box the action leaves open is closed after a second, so the test ends either way.
Seen raiseInsideModalWindow(const std::function<void(QWidget& mainWindow)>& raise, Action action) {
    QDialog mainWindow;
    Seen seen;
    QTimer::singleShot(0, &mainWindow, [&] {
        QTimer::singleShot(0, &mainWindow, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box == nullptr || !box->isVisible()) continue;
                seen.shown = true;
                seen.active = QTest::qWaitForWindowActive(box, 5000);
                seen.holdsUpWindow = QApplication::activeModalWidget() == box;
                act(box, action);
                QTimer::singleShot(1000, box, [&seen, box] {
                    seen.forced = true;
                    box->done(QMessageBox::Ok);
                });
                return;
            }
        });
        raise(mainWindow);
        mainWindow.done(QDialog::Accepted);
    });
    mainWindow.exec();
    return seen;
}

TEST(QtModalDialogs, EveryBoxComesToTheFrontAndClosesWhileTheWindowRunsModally) {
    app::QtModalDialogs dialogs;
    for (const bool owned : {true, false}) {
        for (const Action action : {Action::Return, Action::Enter, Action::Escape, Action::ClickOk}) {
            const Seen seen = raiseInsideModalWindow(
                [&](QWidget& mainWindow) {
                    dialogs.showMessage(QStringLiteral("文件格式错误"),
                                        QString::fromUtf8("请将<SFC>格式的文件转换成梯形图模式再打开!"),
                                        owned ? &mainWindow : nullptr, {});
                },
                action);
            const std::string what = std::string(owned ? "owned box, " : "box without owner, ") + nameOf(action);
            EXPECT_TRUE(seen.shown) << what;
            EXPECT_TRUE(seen.active) << what << ": the box has the keyboard";
            EXPECT_TRUE(seen.holdsUpWindow) << what << ": nothing starts underneath it";
            EXPECT_FALSE(seen.forced) << what << ": the box did not close";
        }
    }
}

TEST(QtModalDialogs, PowerCyclePromptClosedWithOkGoesOn) {
    app::QtModalDialogs dialogs;
    for (const Action action : {Action::Return, Action::ClickOk}) {
        bool confirmed = false;
        const Seen seen = raiseInsideModalWindow(
            [&](QWidget& mainWindow) {
                confirmed = dialogs.confirmPowerCycle(QStringLiteral("caption"), QStringLiteral("power"), &mainWindow);
            },
            action);
        EXPECT_TRUE(seen.active) << nameOf(action);
        EXPECT_FALSE(seen.forced) << nameOf(action);
        EXPECT_TRUE(confirmed) << nameOf(action);
    }
}

// Looks at the first message box that shows, then closes it with OK.
void whenTheBoxShows(const std::function<void(QMessageBox*)>& look) {
    QTimer::singleShot(0, [look] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box == nullptr || !box->isVisible()) continue;
            look(box);
            box->button(QMessageBox::Ok)->click();
            return;
        }
    });
}

// Qt's own texts are Chinese whatever the locale: the prompt that asks for [确定] has a button that
// says so, and the open-file dialog is Qt's own, in Chinese.
TEST(QtModalDialogs, StandardButtonsAndFileDialogSpeakChinese) {
    QWidget mainWindow;
    mainWindow.show();
    app::QtModalDialogs dialogs;
    QString okText;
    whenTheBoxShows([&](QMessageBox* box) { okText = box->button(QMessageBox::Ok)->text(); });
    dialogs.confirmPowerCycle(QStringLiteral("caption"), QStringLiteral("power"), &mainWindow);
    EXPECT_EQ(okText.toStdString(), "确定");

    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (!button->text().isEmpty()) texts.append(button->text());
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts.append(label->text());
        dialog->reject();
    });
    EXPECT_TRUE(dialogs.chooseProgramFile(&mainWindow).isEmpty());
    for (const char* text : {"打开(&O)", "取消", "查找范围："})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text << " among " << texts.join('|').toStdString();
}

// A reason that comes with a box stands in the box, under the system's text, which stays as it is.
TEST(QtModalDialogs, DetailStandsUnderTheText) {
    app::QtModalDialogs dialogs;
    for (const QString& detail : {QStringLiteral("/dev/ttyUSB0 does not exist"), QString()}) {
        QString text = QStringLiteral("not shown");
        QString informative = QStringLiteral("not shown");
        whenTheBoxShows([&](QMessageBox* box) {
            text = box->text();
            informative = box->informativeText();
        });
        dialogs.showMessage(QStringLiteral("caption"), QString::fromUtf8("串口无法打开,请确认串口设备及串口号!"), nullptr,
                            detail);
        EXPECT_EQ(text.toStdString(), "串口无法打开,请确认串口设备及串口号!");
        EXPECT_EQ(informative, detail);
    }
}

}  // namespace
}  // namespace apptest
