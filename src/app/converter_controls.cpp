/*
 * Binds the main window's converter widgets to an owned AddressConverter. The constructor looks
 * each widget up by id once, every text change in an input edit runs that direction's conversion,
 * and a model change reloads the converter. After each of these, showFields copies the converter's
 * title, outputs and explanations back to the widgets.
 */
#include "app/converter_controls.h"

#include <QLabel>
#include <QLineEdit>

#include "app/control_factory.h"
#include "app/qt_text.h"
#include "dialogs/control_table.h"

namespace app {

namespace {

void showText(QLineEdit* edit, const std::string& text) { edit->setText(qt(text)); }
void showText(QLabel* label, const std::string& text) { label->setText(qt(text)); }

}  // namespace

ConverterControls::ConverterControls(const QHash<int, QWidget*>& controls, QObject* parent)
    : QObject(parent),
      m_title(controlOf<QLabel>(controls, dialogs::ctl::kConverterTitle)),
      m_mitsubishiInput(controlOf<QLineEdit>(controls, dialogs::ctl::kMitsubishiInput)),
      m_modbusOutput(controlOf<QLineEdit>(controls, dialogs::ctl::kModbusFromMitsubishi)),
      m_mitsubishiExplanation(controlOf<QLabel>(controls, dialogs::ctl::kMitsubishiExplanation)),
      m_modbusInput(controlOf<QLineEdit>(controls, dialogs::ctl::kModbusInput)),
      m_mitsubishiOutput(controlOf<QLineEdit>(controls, dialogs::ctl::kMitsubishiFromModbus)),
      m_modbusExplanation(controlOf<QLabel>(controls, dialogs::ctl::kModbusExplanation)) {
    // textChanged fires for setText as well as typing, so text placed in an input edit by code is
    // converted too.
    connect(m_mitsubishiInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_converter.ConvertMitsubishiToModbus(utf8(text));
        showFields();
    });
    connect(m_modbusInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_converter.ConvertModbusToMitsubishi(utf8(text));
        showFields();
    });
}

// The title and both outputs depend on the model, so every field is shown again, not only those
// that changed.
void ConverterControls::OnModelChanged(int modelPosition) {
    m_converter.OnModelChanged(modelPosition);
    showFields();
}

// The output edits are plain edits nothing listens to, so setting them needs no guard.
void ConverterControls::showFields() {
    showText(m_title, m_converter.title());
    showText(m_modbusOutput, m_converter.fromMitsubishi().shown.output);
    showText(m_mitsubishiExplanation, m_converter.fromMitsubishi().shown.explanation);
    showText(m_mitsubishiOutput, m_converter.fromModbus().shown.output);
    showText(m_modbusExplanation, m_converter.fromModbus().shown.explanation);
}

}  // namespace app
