/*
 * Keeps both converter directions current: a model change loads that model's profile if the list
 * has one, resets the title and reruns both directions on their stored inputs, while each edit
 * change stores its text and recomputes that direction's fields.
 */
#include "addrtools/address_converter.h"

namespace addrtools {

void AddressConverter::OnModelChanged(int modelPosition) {
    if (const AddressMapProfile* profile = profileForModel(modelPosition)) m_profile = *profile;
    m_title = converterTitle(m_profile);
    // A copy, because the call assigns its argument to this same stored input, which a view would
    // otherwise point into.
    ConvertMitsubishiToModbus(std::string(m_fromMitsubishi.input));
    ConvertModbusToMitsubishi(std::string(m_fromModbus.input));
}

void AddressConverter::ConvertMitsubishiToModbus(std::string_view text) {
    m_fromMitsubishi.input = text;
    // The letter R has no conversion: the fields keep what they showed.
    if (auto shown = mitsubishiToModbus(text, m_profile)) m_fromMitsubishi.shown = std::move(*shown);
}

void AddressConverter::ConvertModbusToMitsubishi(std::string_view text) {
    m_fromModbus.input = text;
    // Always replaced: text not starting with W or B clears both fields.
    m_fromModbus.shown = modbusToMitsubishi(text, m_profile);
}

}  // namespace addrtools
