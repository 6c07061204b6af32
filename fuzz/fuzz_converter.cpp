// The protocol address converter as the user types into it: any text in either direction under either
// model (and before a model is loaded), and the converter's fields through model changes. Nothing may
// crash; every text shown is UTF-8; an address that converts one way converts back to itself; and the
// fields always show what their input gives under the profile loaded.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "addrtools/address_conversion.h"
#include "addrtools/address_converter.h"
#include "addrtools/address_map.h"
#include "addrtools/messages.h"
#include "fuzz_support.h"

namespace {

using namespace addrtools;
using fuzz::Input;
using fuzz::isUtf8;
using fuzz::require;

void checkShown(const ConversionTexts& shown) {
    require(isUtf8(shown.output));
    require(isUtf8(shown.explanation));
}

// The number of a "W<n>" or "B<n>" output; empty for anything else (an overflow, an empty field).
std::optional<std::int64_t> modbusNumber(std::string_view output, char letter) {
    if (output.size() < 2 || output.front() != letter) return std::nullopt;
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(output.data() + 1, output.data() + output.size(), n);
    if (ec != std::errc() || end != output.data() + output.size()) return std::nullopt;
    return n;
}

// A Modbus output names a register that the other direction knows, and the name it gives leads back to
// the register: exactly for bits; for words to the register itself or, for the high half of a 32-bit
// counter, to the low half. Names that are past their device's range the other way (D4096 and up, the
// timer just below the counters) read as an overflow. The special registers D8192-D8255 land past the
// word space of the D-8192 mode, and the other direction calls those an overflow too.
void checkRoundTrip(const ConversionTexts& toModbus, const AddressMapProfile& profile) {
    if (profile.wordSpaceSize == 0) return;  // no model loaded: the word space is empty
    if (const auto bitNumber = modbusNumber(toModbus.output, 'B')) {
        require(*bitNumber >= 0 && *bitNumber < profile.wordOffset);
        const ConversionTexts name = modbusToMitsubishi(toModbus.output, profile);
        require(!name.output.empty() && name.output != kTextOverflow);
        const auto back = mitsubishiToModbus(name.output, profile);
        require(back && back->output == toModbus.output);
    } else if (const auto wordNumber = modbusNumber(toModbus.output, 'W')) {
        require(*wordNumber >= 0);
        const ConversionTexts name = modbusToMitsubishi(toModbus.output, profile);
        if (*wordNumber >= profile.wordSpaceSize) {
            require(name.output == kTextOverflow && *wordNumber < kSpecialDEnd);
            return;
        }
        require(!name.output.empty() && name.output != kTextOverflow);
        const auto back = mitsubishiToModbus(name.output, profile);
        require(back.has_value());
        if (back->output == kTextOverflow) return;
        const auto again = modbusNumber(back->output, 'W');
        require(again && (*again == *wordNumber ||
                          (*again + 1 == *wordNumber && name.output.find("高位") != std::string::npos)));
    } else {
        require(toModbus.output.empty() || toModbus.output == kTextOverflow);
    }
}

void checkBothDirections(std::string_view text, const AddressMapProfile& profile) {
    const std::optional<ConversionTexts> toModbus = mitsubishiToModbus(text, profile);
    if (toModbus) {
        checkShown(*toModbus);
        checkRoundTrip(*toModbus, profile);
    }
    const ConversionTexts toMitsubishi = modbusToMitsubishi(text, profile);
    checkShown(toMitsubishi);
    // Whatever it names converts back to a Modbus address (or is past the range the other way).
    if (!toMitsubishi.output.empty() && toMitsubishi.output != kTextOverflow) {
        const auto back = mitsubishiToModbus(toMitsubishi.output, profile);
        require(back.has_value());
        checkShown(*back);
    }
}

// The fields show what their inputs give under the profile loaded; R keeps the Mitsubishi side's.
void checkFields(const AddressConverter& converter, const std::optional<ConversionTexts>& keptBeforeR) {
    require(isUtf8(converter.title()));
    require(converter.fromModbus().shown == modbusToMitsubishi(converter.fromModbus().input, converter.profile()));
    const auto shown = mitsubishiToModbus(converter.fromMitsubishi().input, converter.profile());
    if (shown)
        require(converter.fromMitsubishi().shown == *shown);
    else if (keptBeforeR)
        require(converter.fromMitsubishi().shown == *keptBeforeR);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in({data, size});
    const AddressMapProfile* profiles[] = {&kUnloadedProfile, &kAddressMapProfiles[0], &kAddressMapProfiles[1]};

    // The first text under every profile, both ways.
    const std::string_view first = in.text(64);
    for (const AddressMapProfile* profile : profiles) checkBothDirections(first, *profile);

    // Then the converter's fields: model changes (to positions the list has and has not) and typing.
    AddressConverter converter;
    bool modelLoaded = false;
    for (int steps = 0; !in.empty() && steps < 64; ++steps) {
        const std::uint8_t op = in.byte();
        const std::optional<ConversionTexts> before = converter.fromMitsubishi().shown;
        switch (op % 3) {
            case 0: {
                const int position = static_cast<std::int8_t>(in.byte()) % 4;
                converter.OnModelChanged(position);
                modelLoaded |= profileForModel(position) != nullptr;
                require(converter.title() == converterTitle(converter.profile()));
                break;
            }
            case 1: {
                const std::string_view text = in.text(32);
                converter.ConvertMitsubishiToModbus(text);
                checkBothDirections(text, converter.profile());
                break;
            }
            default: {
                const std::string_view text = in.text(32);
                converter.ConvertModbusToMitsubishi(text);
                checkBothDirections(text, converter.profile());
                break;
            }
        }
        require(modelLoaded || converter.profile() == kUnloadedProfile);
        checkFields(converter, before);
    }
    return 0;
}
