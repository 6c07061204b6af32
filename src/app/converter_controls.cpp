#include "app/converter_controls.h"

#include <QLabel>
#include <QLineEdit>

#include "app/control_factory.h"
#include "app/control_table.h"
#include "app/qt_text.h"

namespace app {

namespace {

void showText(QLineEdit* edit, const std::string& text) { edit->setText(qt(text)); }
void showText(QLabel* label, const std::string& text) { label->setText(qt(text)); }

}  // namespace

ConverterControls::ConverterControls(const QHash<int, QWidget*>& controls, QObject* parent)
    : QObject(parent),
      m_title(controlOf<QLabel>(controls, ctl::kConverterTitle)),
      m_mitsubishiInput(controlOf<QLineEdit>(controls, ctl::kMitsubishiInput)),
      m_modbusOutput(controlOf<QLineEdit>(controls, ctl::kModbusFromMitsubishi)),
      m_mitsubishiExplanation(controlOf<QLabel>(controls, ctl::kMitsubishiExplanation)),
      m_modbusInput(controlOf<QLineEdit>(controls, ctl::kModbusInput)),
      m_mitsubishiOutput(controlOf<QLineEdit>(controls, ctl::kMitsubishiFromModbus)),
      m_modbusExplanation(controlOf<QLabel>(controls, ctl::kModbusExplanation)) {
    connect(m_mitsubishiInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_converter.ConvertMitsubishiToModbus(utf8(text));
        showFields();
    });
    connect(m_modbusInput, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_converter.ConvertModbusToMitsubishi(utf8(text));
        showFields();
    });
}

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
