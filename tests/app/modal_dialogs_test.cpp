// The product's boxes: an owned box holds up the main window; one without an owner leaves it usable
// while the command that raised it waits; the power-cycle prompt answers true for OK.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

#include "app/modal_dialogs.h"

namespace apptest {
namespace {

// Once the box shows, runs `look` on it and then presses its OK button.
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

TEST(QtModalDialogs, OnlyOwnedBoxesHoldUpTheMainWindow) {
    QWidget mainWindow;
    mainWindow.show();
    app::QtModalDialogs dialogs;
    for (const bool owned : {true, false}) {
        bool looked = false;
        whenTheBoxShows([&](QMessageBox* box) {
            looked = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("caption"));
            EXPECT_EQ(box->text(), QString::fromUtf8("文件已经被破坏!"));
            EXPECT_EQ(QApplication::activeModalWidget() != nullptr, owned) << owned;
        });
        dialogs.showMessage(QStringLiteral("caption"), QString::fromUtf8("文件已经被破坏!"),
                            owned ? &mainWindow : nullptr);
        EXPECT_TRUE(looked) << "the call returns only once the box is closed";
    }
}

TEST(QtModalDialogs, PowerCyclePromptClosedWithOkGoesOn) {
    QWidget mainWindow;
    mainWindow.show();
    app::QtModalDialogs dialogs;
    bool looked = false;
    whenTheBoxShows([&](QMessageBox* box) {
        looked = true;
        EXPECT_EQ(box->buttons().size(), 1) << "OK only";
    });
    EXPECT_TRUE(dialogs.confirmPowerCycle(QStringLiteral("caption"), QStringLiteral("power"), &mainWindow));
    EXPECT_TRUE(looked);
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

}  // namespace
}  // namespace apptest
