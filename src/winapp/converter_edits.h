// The protocol address converter's controls on the main window, bound to addrtools::AddressConverter:
// every change of an input edit's text (EN_CHANGE, which also fires when the program sets it) converts
// that direction, and the output edits, explanations and title show what the converter holds afterwards.
#pragma once

#include <windows.h>

#include "addrtools/address_converter.h"

namespace winapp {

class ConverterEdits {
public:
    // The dialog whose controls (by the ids of dialogs::ctl) the converter uses; its text starts as the
    // template's.
    void attach(HWND dialog) { m_dialog = dialog; }

    // A WM_COMMAND of the dialog: true when it was a change of one of the two input edits, now converted.
    bool onCommand(int id, int code);
    // The model list shows `modelPosition`: the profile, the title and both directions again.
    void OnModelChanged(int modelPosition);

    const addrtools::AddressConverter& converter() const { return m_converter; }

private:
    // The output edits are plain edits nothing listens to, so setting them needs no guard.
    void showFields();

    addrtools::AddressConverter m_converter;
    HWND m_dialog = nullptr;
};

}  // namespace winapp
