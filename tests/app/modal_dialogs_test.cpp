// The product's boxes: an owned box holds up the main window; one without an owner leaves it usable
// while the command that raised it waits; the power-cycle prompt answers true for OK.
#include <QApplication>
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

}  // namespace
}  // namespace apptest
