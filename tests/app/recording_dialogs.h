// The window's boxes, written down instead of shown: message boxes and the power-cycle prompt with
// caption, text and whether the main window owns them; the open-file dialog answers from a queue.
#pragma once

#include <QString>
#include <QWidget>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/modal_dialogs.h"

namespace apptest {

struct Box {
    std::string caption;
    std::string text;
    bool owned = true;   // the main window owns it
    std::string detail = {};  // the line under the text; boxes compare by what the system says, without it
    const QWidget* owner = nullptr;  // the window it stands over
    bool operator==(const Box& other) const {
        return caption == other.caption && text == other.text && owned == other.owned;
    }
};

inline void PrintTo(const Box& box, std::ostream* os) {
    *os << "{" << box.caption << " | " << box.text << (box.owned ? "" : " | no owner")
        << (box.detail.empty() ? "" : " | " + box.detail) << "}";
}

class RecordingDialogs : public app::ModalDialogs {
public:
    std::vector<Box> messages;
    std::vector<Box> prompts;
    std::deque<QString> files;  // the open-file dialog's answers in turn; none left: cancelled
    bool acceptPowerCycle = true;

    void showMessage(const QString& caption, const QString& text, QWidget* owner, const QString& detail) override {
        messages.push_back({caption.toStdString(), text.toStdString(), owner != nullptr, detail.toStdString(), owner});
    }
    bool confirmPowerCycle(const QString& caption, const QString& text, QWidget* owner) override {
        prompts.push_back({caption.toStdString(), text.toStdString(), owner != nullptr});
        return acceptPowerCycle;
    }
    QString chooseProgramFile(QWidget*) override {
        if (files.empty()) return {};
        QString file = files.front();
        files.pop_front();
        return file;
    }

    std::vector<Box> takeMessages() {
        std::vector<Box> taken;
        taken.swap(messages);
        return taken;
    }
};

}  // namespace apptest
