/*
 * Passes input-edit changes and model changes to the AddressConverter, then copies its title,
 * outputs and explanations back into the dialog's controls through showFields.
 */
#include "winapp/converter_edits.h"

#include <string>
#include <string_view>

#include "dialogs/control_table.h"
#include "winapp/window_text.h"

namespace winapp {

bool ConverterEdits::onCommand(int id, int code) {
    // Until attach has named a dialog, every command is left to the caller.
    if (code != EN_CHANGE || m_dialog == nullptr) return false;
    if (id == dialogs::ctl::kMitsubishiInput)
        m_converter.ConvertMitsubishiToModbus(windowText(GetDlgItem(m_dialog, id)));
    else if (id == dialogs::ctl::kModbusInput)
        m_converter.ConvertModbusToMitsubishi(windowText(GetDlgItem(m_dialog, id)));
    else
        return false;
    // Both directions are shown after either one converts.
    showFields();
    return true;
}

void ConverterEdits::OnModelChanged(int modelPosition) {
    m_converter.OnModelChanged(modelPosition);
    // The converter redoes its conversions for the new model, and the fields are refreshed to show
    // them.
    showFields();
}

void ConverterEdits::showFields() {
    namespace ctl = dialogs::ctl;
    setWindowText(GetDlgItem(m_dialog, ctl::kConverterTitle), m_converter.title());
    setWindowText(GetDlgItem(m_dialog, ctl::kModbusFromMitsubishi), m_converter.fromMitsubishi().shown.output);
    setWindowText(GetDlgItem(m_dialog, ctl::kMitsubishiExplanation), m_converter.fromMitsubishi().shown.explanation);
    setWindowText(GetDlgItem(m_dialog, ctl::kMitsubishiFromModbus), m_converter.fromModbus().shown.output);
    setWindowText(GetDlgItem(m_dialog, ctl::kModbusExplanation), m_converter.fromModbus().shown.explanation);
}

}  // namespace winapp
