#include "winapp/converter_edits.h"

#include <string>
#include <string_view>

#include "dialogs/control_table.h"
#include "host/win32/text.h"

namespace winapp {

namespace {

std::string itemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return host::win32::narrow(text);
}

void setItemText(HWND dialog, int id, std::string_view text) {
    SetDlgItemTextW(dialog, id, host::win32::widen(text).c_str());
}

}  // namespace

bool ConverterEdits::onCommand(int id, int code) {
    if (code != EN_CHANGE || m_dialog == nullptr) return false;
    if (id == dialogs::ctl::kMitsubishiInput)
        m_converter.ConvertMitsubishiToModbus(itemText(m_dialog, id));
    else if (id == dialogs::ctl::kModbusInput)
        m_converter.ConvertModbusToMitsubishi(itemText(m_dialog, id));
    else
        return false;
    showFields();
    return true;
}

void ConverterEdits::OnModelChanged(int modelPosition) {
    m_converter.OnModelChanged(modelPosition);
    showFields();
}

void ConverterEdits::showFields() {
    namespace ctl = dialogs::ctl;
    setItemText(m_dialog, ctl::kConverterTitle, m_converter.title());
    setItemText(m_dialog, ctl::kModbusFromMitsubishi, m_converter.fromMitsubishi().shown.output);
    setItemText(m_dialog, ctl::kMitsubishiExplanation, m_converter.fromMitsubishi().shown.explanation);
    setItemText(m_dialog, ctl::kMitsubishiFromModbus, m_converter.fromModbus().shown.output);
    setItemText(m_dialog, ctl::kModbusExplanation, m_converter.fromModbus().shown.explanation);
}

}  // namespace winapp
