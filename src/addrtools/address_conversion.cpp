#include "addrtools/address_conversion.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "addrtools/messages.h"
#include "common/code_page.h"
#include "common/format.h"

namespace addrtools {

namespace {

// An input split the way both directions read it: the device letter and the rest.
struct TypedAddress {
    char letter;
    std::string_view numberPart;
};

// A number that no device accepts: negative, or beyond the signed 32-bit range.
constexpr std::int64_t kOutOfRange = -1;

// The number at the start of `text`: blanks skipped, an optional sign, digits up to the first non-digit;
// no digits read as 0. Negative and too-large numbers come back as kOutOfRange.
std::int64_t readNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) return kOutOfRange;
    }
    return negative && value != 0 ? kOutOfRange : value;
}

ConversionTexts overflow() { return {std::string(kTextOverflow), {}}; }

ConversionTexts word(std::int64_t reg, std::string_view explanation) {
    return {common::formatText(kWordAddress, reg), common::formatText(explanation, reg)};
}

ConversionTexts bit(std::int64_t bitNumber, std::string_view explanation) {
    return {common::formatText(kBitAddress, bitNumber),
            common::formatText(explanation, bitNumber / kBitsPerRegister, bitNumber % kBitsPerRegister)};
}

ConversionTexts dRegister(std::int64_t n, const AddressMapProfile& profile) {
    if (n < kPlainDCount) return word(n, kExplainWord);
    if (n >= kSpecialDFirst && n < kSpecialDEnd) return word(profile.specialBase + n - kSpecialDFirst, kExplainWord);
    return overflow();
}

// TB and CB name contacts in the bit space; T and C alone name current values in the word space.
bool isContactForm(std::string_view numberPart) { return !numberPart.empty() && numberPart.front() == 'B'; }

ConversionTexts timer(std::string_view numberPart, const AddressMapProfile& profile) {
    if (isContactForm(numberPart)) {
        const std::int64_t k = readNumber(numberPart.substr(1));
        if (k < 0 || k >= kContactCount) return overflow();
        return bit(kTbFirstBit + k, kExplainTimerBit);
    }
    const std::int64_t k = readNumber(numberPart);
    if (k < 0 || k >= kTimerCount) return overflow();
    return word(profile.timerBase + k, kExplainTimerWord);
}

ConversionTexts counter(std::string_view numberPart, const AddressMapProfile& profile) {
    if (isContactForm(numberPart)) {
        const std::int64_t k = readNumber(numberPart.substr(1));
        if (k < 0 || k >= kContactCount) return overflow();
        return bit(kCbFirstBit + k, kExplainCounterBit);
    }
    std::int64_t k = readNumber(numberPart);
    if (k < 0 || k >= kCounterCount) return overflow();
    // 32-bit counters take two registers each.
    if (k >= profile.counter32Start) k = 2 * k - profile.counter32Start;
    return word(profile.counterBase + k, kExplainCounterWord);
}

ConversionTexts indexRegister(std::int64_t n, std::int32_t base) {
    if (n < 0 || n >= kIndexRegisterCount) return overflow();
    return word(base + 2 * n, kExplainWord);
}

ConversionTexts bitDevice(std::int64_t n, std::int64_t count, std::int32_t firstBit) {
    if (n < 0 || n >= count) return overflow();
    return bit(firstBit + n, kExplainBit);
}

ConversionTexts ioPoint(std::int64_t n, std::int32_t firstBit) {
    if (n < 0 || n >= kIoOctalLimit) return overflow();
    return bit(firstBit + octalReading(static_cast<std::int32_t>(n)), kExplainBit);
}

// Empty for a text shorter than two bytes.
std::optional<TypedAddress> readTyped(std::string_view input, std::string& bytes) {
    bytes = common::toCodePage(input);
    if (bytes.size() < 2) return std::nullopt;
    common::upperCaseCodePage(bytes);
    return TypedAddress{bytes.front(), std::string_view(bytes).substr(1)};
}

// The Mitsubishi name of word register d of the word space.
std::string wordRegisterName(std::int64_t d, const AddressMapProfile& profile) {
    if (d >= profile.counterBase && d < profile.specialBase) {
        const std::int64_t e = d - profile.counterBase;
        if (e < profile.counter32Start) return common::formatText(kNameCounterRegister, e, d);
        const std::int64_t c = profile.counter32Start + (e - profile.counter32Start) / 2;
        return common::formatText(e % 2 != 0 ? kNameCounterHighRegister : kNameCounterRegister, c, d);
    }
    if (d >= profile.timerBase && d < profile.counterBase)
        return common::formatText(kNameTimerRegister, d - profile.timerBase, d);
    return common::formatText(kNameRegister, d);
}

// The Mitsubishi name of bit a, testing the devices from the top of the bit space down.
std::string bitName(std::int64_t a, const AddressMapProfile& profile) {
    struct BitDevice {
        std::string_view pattern;
        std::int32_t firstBit;
        bool octal;
    };
    static constexpr BitDevice kFromTheTop[] = {
        {"M%d", kMFirstBit, false},   {"S%d", kSFirstBit, false}, {"CB%d", kCbFirstBit, false},
        {"TB%d", kTbFirstBit, false}, {"Y%d", kYFirstBit, true},  {"X%d", kXFirstBit, true},
    };
    if (a >= static_cast<std::int64_t>(profile.mBitCount) + kMFirstBit) return std::string(kTextOverflow);
    for (const auto& device : kFromTheTop) {
        if (a < device.firstBit) continue;
        const auto index = static_cast<std::int32_t>(a - device.firstBit);
        return common::formatText(device.pattern, device.octal ? octalWriting(index) : index);
    }
    return {};
}

}  // namespace

std::optional<ConversionTexts> mitsubishiToModbus(std::string_view input, const AddressMapProfile& profile) {
    std::string bytes;
    const auto typed = readTyped(input, bytes);
    if (!typed) return ConversionTexts{};
    const std::string_view rest = typed->numberPart;
    // T and C read their own number: their contact forms start with B.
    switch (typed->letter) {
        case 'D': {
            const std::int64_t n = readNumber(rest);
            return n < 0 ? overflow() : dRegister(n, profile);
        }
        case 'T': return timer(rest, profile);
        case 'C': return counter(rest, profile);
        case 'V': return indexRegister(readNumber(rest), profile.vBase);
        case 'Z': return indexRegister(readNumber(rest), profile.zBase);
        case 'R': return std::nullopt;
        case 'M': return bitDevice(readNumber(rest), profile.mBitCount, kMFirstBit);
        case 'S': return bitDevice(readNumber(rest), profile.sBitCount, kSFirstBit);
        case 'X': return ioPoint(readNumber(rest), kXFirstBit);
        case 'Y': return ioPoint(readNumber(rest), kYFirstBit);
        default: return ConversionTexts{{}, std::string(kTextBadDevice)};
    }
}

ConversionTexts modbusToMitsubishi(std::string_view input, const AddressMapProfile& profile) {
    std::string bytes;
    const auto typed = readTyped(input, bytes);
    if (!typed || (typed->letter != 'W' && typed->letter != 'B')) return {};
    const std::int64_t n = readNumber(typed->numberPart);
    if (n < 0) return overflow();
    // Word numbers sit above the bit numbers, wordOffset apart; a "B" at or past the offset reads as a word.
    const std::int64_t a = typed->letter == 'W' ? n + profile.wordOffset : n;
    if (a >= static_cast<std::int64_t>(profile.wordOffset) + profile.wordSpaceSize) return overflow();
    if (a >= profile.wordOffset) {
        const std::int64_t d = a - profile.wordOffset;
        return {wordRegisterName(d, profile), common::formatText(kExplainWord, d)};
    }
    return {bitName(a, profile), common::formatText(kExplainBit, a / kBitsPerRegister, a % kBitsPerRegister)};
}

std::string converterTitle(const AddressMapProfile& profile) {
    return common::formatText(kConverterTitle, profile.wordSpaceSize);
}

}  // namespace addrtools
