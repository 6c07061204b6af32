/*
 * Runs the expansion address query window. Its widgets come from the query control table and its
 * lists from the model and station tables. Each user change is passed to the query object, after
 * which showQuery copies the query's whole state back into the widgets with their signals blocked,
 * so showing never re-enters the handlers. F1 emits helpRequested, and messages go through the
 * shared ModalDialogs.
 */
#include "app/get_exp_addr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>

#include "addrtools/messages.h"
#include "addrtools/module_kinds.h"
#include "app/control_factory.h"
#include "app/dialog_units.h"
#include "app/modal_dialogs.h"
#include "app/qt_text.h"
#include "dialogs/query_control_table.h"
#include "session/message_policy.h"

namespace app {

namespace {

// Sets an edit's text only when it differs, so the edit being typed in keeps its cursor.
void showText(QLineEdit* edit, const std::string& text) {
    const QString shown = qt(text);
    if (edit->text() != shown) edit->setText(shown);
}

}  // namespace

CGetExpAddr::CGetExpAddr(ModalDialogs& dialogs, QWidget* parent)
    : QDialog(parent, kFixedDialogWithCloseBox), m_dialogs(dialogs), m_query(*this) {
    setWindowTitle(qt(addrtools::kQueryWindowCaption));
    setFont(dialogFont(dialogs::kDialogFont, dialogs::query::kFontPoints));
    // Order matters: the lists are filled and the first state shown before any handler is
    // connected, since adding items to an empty combo box sets its index and emits
    // currentIndexChanged, which would otherwise reach m_query.
    buildControls();
    fillLists();
    showQuery();
    connectControls();
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &CGetExpAddr::helpRequested);
}

void CGetExpAddr::buildControls() {
    const DialogUnits units = DialogUnits::of(font());
    // Window size and every control follow the dialog font's units, so the font has to be set
    // before this runs, as the constructor does.
    resize(units.x(dialogs::query::kDialogWidth), units.y(dialogs::query::kDialogHeight));
    m_controls = buildFromTable(dialogs::query::kControls, *this, units);
    m_modelList = controlOf<QComboBox>(m_controls, dialogs::query::kPlcModelListId);
    m_expansionStart = controlOf<QLabel>(m_controls, dialogs::query::kExpansionStartId);
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot) {
        const dialogs::query::SlotControlIds& ids = dialogs::query::kSlotControlIds[static_cast<std::size_t>(slot)];
        m_slots[static_cast<std::size_t>(slot)] = {
            controlOf<QComboBox>(m_controls, ids.stationList), controlOf<QLineEdit>(m_controls, ids.moduleAddress),
            controlOf<QLineEdit>(m_controls, ids.plcAddress), controlOf<QLabel>(m_controls, ids.description),
            controlOf<QCheckBox>(m_controls, ids.channelBox)};
    }
}

void CGetExpAddr::fillLists() {
    // Models are added in kQueryPlcModels order, so a list index is the model position the query
    // receives.
    for (const addrtools::QueryPlcModel& model : addrtools::kQueryPlcModels) m_modelList->addItem(qt(model.name));
    QStringList stations;
    for (int position = 0; position < addrtools::kStationListSize; ++position)
        stations.append(qt(addrtools::stationText(position)));
    // Every slot gets the same station list, so a slot's list index is a station position as
    // stationNumber reads it.
    for (const SlotControls& slot : m_slots) slot.stationList->addItems(stations);
}

void CGetExpAddr::connectControls() {
    connect(m_modelList, &QComboBox::currentIndexChanged, this, [this](int model) {
        m_query.OnPlcModelChanged(model);
        showQuery();
    });
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot) {
        const SlotControls& controls = m_slots[static_cast<std::size_t>(slot)];
        connect(controls.stationList, &QComboBox::currentIndexChanged, this, [this, slot](int position) {
            m_query.OnStationChanged(slot, position);
            showQuery();
        });
        connect(controls.moduleAddress, &QLineEdit::textChanged, this, [this, slot](const QString& text) {
            m_query.OnModuleAddressChanged(slot, utf8(text));
            showQuery();
        });
        // clicked, unlike toggled, fires only on user action, so setChecked in showSlot does not
        // come back here.
        connect(controls.channelBox, &QCheckBox::clicked, this, [this, slot](bool checked) {
            m_query.OnChannelBoxClicked(slot, checked);
            showQuery();
        });
    }
}

QWidget* CGetExpAddr::control(int id) const { return m_controls.value(id, nullptr); }

void CGetExpAddr::OnWindowShown() { m_query.OnWindowShown(); }

void CGetExpAddr::showQuery() {
    {
        // Blocked so that setting the index from the query does not call OnPlcModelChanged again.
        const QSignalBlocker block(m_modelList);
        m_modelList->setCurrentIndex(m_query.plcModel());
    }
    m_expansionStart->setText(qt(m_query.expansionStartText()));
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot) showSlot(slot);
}

void CGetExpAddr::showSlot(int slot) {
    const addrtools::QuerySlot& shown = m_query.slot(slot);
    const SlotControls& controls = m_slots[static_cast<std::size_t>(slot)];
    // These blockers last to the end of the method and cover every setter below that would fire a
    // connected handler.
    const QSignalBlocker blockList(controls.stationList);
    const QSignalBlocker blockEdit(controls.moduleAddress);
    const QSignalBlocker blockBox(controls.channelBox);
    controls.stationList->setCurrentIndex(shown.station);
    controls.stationList->setEnabled(shown.stationListEnabled);
    showText(controls.moduleAddress, shown.moduleAddress);
    controls.moduleAddress->setEnabled(shown.moduleAddressEnabled);
    showText(controls.plcAddress, shown.plcAddress);
    controls.description->setText(qt(shown.description));
    controls.channelBox->setChecked(shown.eightChannels);
    controls.channelBox->setText(qt(addrtools::channelBoxText(shown)));
    controls.channelBox->setVisible(shown.channelBoxVisible);
}

void CGetExpAddr::show(const common::Message& message) {
    const session::BoxLook box = session::boxLook(message, utf8(windowTitle()));
    // A message not owned by the window gets no parent; the caption and text come from the message
    // and this window's title.
    m_dialogs.showMessage(qt(box.caption), qt(box.text), box.ownedByWindow ? this : nullptr, qt(box.detail));
}

}  // namespace app
