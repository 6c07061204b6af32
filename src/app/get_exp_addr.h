// The expansion module address query window. It binds its controls to addrtools::ExpansionQuery,
// where every rule lives: the user's own events go to the query, and afterwards every slot shows
// what the query holds. Modeless; the main window keeps at most one.
#pragma once

#include <QDialog>
#include <QHash>

#include <array>
#include <string_view>

#include "addrtools/expansion_query.h"
#include "common/message.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace app {

class ModalDialogs;

class CGetExpAddr : public QDialog, private common::MessageSink {
    Q_OBJECT
public:
    // Builds the controls and shows the window's state as it opens; the opening message waits for
    // OnWindowShown.
    explicit CGetExpAddr(ModalDialogs& dialogs, QWidget* parent = nullptr);

    // The control with this id (captions and frames have none).
    QWidget* control(int id) const;
    const addrtools::ExpansionQuery& query() const { return m_query; }

    // Asks the user to choose the PLC model first and the stations next.
    void OnWindowShown();
    using QDialog::show;
    // Where a box about this window goes: over it, captioned with its title unless the box names its own.
    common::MessageSink& boxes() { return *this; }

Q_SIGNALS:
    // F1 in this window; the main window, which owns the guide's rule, answers it.
    void helpRequested();

private:
    struct SlotControls {
        QComboBox* stationList;
        QLineEdit* moduleAddress;
        QLineEdit* plcAddress;
        QLabel* description;
        QCheckBox* channelBox;
    };

    void buildControls();
    void fillLists();
    void connectControls();
    // Every control as the query has it. The window's own changes must not come back as the user's,
    // so each control's signals are held meanwhile.
    void showQuery();
    void showSlot(int slot);
    // The query's boxes, over this window.
    void show(const common::Message& message) override;

    ModalDialogs& m_dialogs;
    addrtools::ExpansionQuery m_query;
    QHash<int, QWidget*> m_controls;  // by id
    QComboBox* m_modelList = nullptr;
    QLabel* m_expansionStart = nullptr;
    std::array<SlotControls, addrtools::kSlotCount> m_slots{};
};

}  // namespace app
