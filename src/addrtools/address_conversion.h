// The two directions of the protocol address converter, as pure functions of the typed text and the
// profile. Texts in and out are UTF-8; the rules read the input's bytes in the Chinese code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "addrtools/address_map.h"

namespace addrtools {

// What one direction shows: its output edit and its explanation label.
struct ConversionTexts {
    std::string output;
    std::string explanation;

    bool operator==(const ConversionTexts&) const = default;
};

// A Mitsubishi device address (D100, TB5, X17, ...) as a Modbus word "W<n>" or bit "B<n>". Empty when
// both fields keep the text they had: the letter R is recognised but has no conversion.
std::optional<ConversionTexts> mitsubishiToModbus(std::string_view input, const AddressMapProfile& profile);

// A Modbus address "W<n>" or "B<n>" as the Mitsubishi device that holds it.
ConversionTexts modbusToMitsubishi(std::string_view input, const AddressMapProfile& profile);

// The converter's title for a profile: its word-space size names the mode.
std::string converterTitle(const AddressMapProfile& profile);

}  // namespace addrtools
