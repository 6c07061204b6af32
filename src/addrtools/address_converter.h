// The converter's part of the main window without its widgets: the profile loaded from the model list,
// the title, and for each direction its input and what its output edit and explanation label show.
// The window forwards the text changes of its two input edits and shows the fields afterwards.
#pragma once

#include <string>
#include <string_view>

#include "addrtools/address_conversion.h"
#include "addrtools/messages.h"

namespace addrtools {

class AddressConverter {
public:
    struct Direction {
        std::string input;
        ConversionTexts shown;  // the output edit and the explanation label
    };

    // The converter's steps of the model change: loads the profile of a model-list position (a position
    // the list does not have keeps the profile as it was), sets the title from it and converts both
    // inputs again.
    void OnModelChanged(int modelPosition);
    // The text of the Mitsubishi input edit changed.
    void ConvertMitsubishiToModbus(std::string_view text);
    // The text of the Modbus input edit changed.
    void ConvertModbusToMitsubishi(std::string_view text);

    const AddressMapProfile& profile() const { return m_profile; }
    const std::string& title() const { return m_title; }
    const Direction& fromMitsubishi() const { return m_fromMitsubishi; }
    const Direction& fromModbus() const { return m_fromModbus; }

private:
    AddressMapProfile m_profile = kUnloadedProfile;
    std::string m_title{kConverterTitleInitial};
    Direction m_fromMitsubishi;
    Direction m_fromModbus;
};

}  // namespace addrtools
