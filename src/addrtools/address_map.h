// Where the PLC's devices lie in the two Modbus spaces. Bits: one flat space shared by both PLC series.
// Words: laid out per series by an AddressMapProfile, chosen by the main window's model list.
#pragma once

#include <array>
#include <cstdint>

#include "plc/models.h"

namespace addrtools {

struct AddressMapProfile {
    std::int32_t wordOffset;      // added to a word number so that word and bit numbers do not overlap
    std::int32_t wordSpaceSize;   // number of Modbus word registers: the N of "D-N mode"
    std::int32_t specialBase;     // the register D8000 maps to
    std::int32_t counter32Start;  // the first 32-bit counter
    std::int32_t mBitCount;
    std::int32_t sBitCount;
    std::int32_t timerBase;    // the register holding T0's current value
    std::int32_t counterBase;  // the register holding C0's current value
    std::int32_t vBase;
    std::int32_t zBase;

    bool operator==(const AddressMapProfile&) const = default;
};

// One profile per plc::AddressProfile, in its order; each model's row says which it uses.
// clang-format off
//                                           wordOffset wordSpaceSize specialBase counter32Start mBitCount sBitCount timerBase counterBase vBase zBase
inline constexpr std::array<AddressMapProfile, plc::kAddressProfileCount> kAddressMapProfiles = {{
    /* plc::AddressProfile::Mz5Series */ {40000,     8192,         8000,       200,           8192,     1024,     7431,     7688,       7680, 7712},
    /* plc::AddressProfile::VqtSeries */ {40000,     4096,         3840,       200,           8192,     1024,     3271,     3528,       4020, 4021},
}};
// clang-format on
static_assert(static_cast<std::size_t>(plc::AddressProfile::Mz5Series) == 0 &&
              static_cast<std::size_t>(plc::AddressProfile::VqtSeries) == 1);

// What the converter works with until a model has been loaded.
inline constexpr AddressMapProfile kUnloadedProfile{};

// The profile of a model-list position; null for a position the list does not have.
constexpr const AddressMapProfile* profileForModel(int modelPosition) {
    const plc::PlcModel* model = plc::modelAt(modelPosition);
    if (model == nullptr) return nullptr;
    return &kAddressMapProfiles[static_cast<std::size_t>(model->addressProfile)];
}

// ---- Bit space: bit k lies in data register k / 16 at bit k % 16 ----
inline constexpr std::int32_t kBitsPerRegister = 16;
inline constexpr std::int32_t kXFirstBit = 0;       // X0-X377, octal numbering
inline constexpr std::int32_t kYFirstBit = 256;     // Y0-Y377, octal numbering
inline constexpr std::int32_t kTbFirstBit = 512;    // timer contacts TB0-TB255
inline constexpr std::int32_t kCbFirstBit = 768;    // counter contacts CB0-CB255
inline constexpr std::int32_t kSFirstBit = 1024;    // S0 to S(sBitCount - 1)
inline constexpr std::int32_t kMFirstBit = 2048;    // M0 to M(mBitCount - 1)
inline constexpr std::int32_t kIoOctalLimit = 378;  // X and Y numbers as typed stay below this
inline constexpr std::int32_t kContactCount = 256;  // TB and CB

// ---- Word space ----
// The plain and special D ranges are fixed; they do not follow wordSpaceSize.
inline constexpr std::int32_t kPlainDCount = 4096;
inline constexpr std::int32_t kSpecialDFirst = 8000;
inline constexpr std::int32_t kSpecialDEnd = 8256;
inline constexpr std::int32_t kTimerCount = 256;
inline constexpr std::int32_t kCounterCount = 256;
inline constexpr std::int32_t kIndexRegisterCount = 8;  // V0-V7, Z0-Z7; two registers each

// X and Y numbers are written in octal but typed and shown as decimal digits: X17 is bit 15.
// Reading weights the decimal digits of n with powers of eight (digits 8 and 9 are not refused).
constexpr std::int32_t octalReading(std::int32_t n) { return (n / 100) * 64 + ((n % 100) / 10) * 8 + n % 10; }
constexpr std::int32_t octalWriting(std::int32_t bit) { return bit < 8 ? bit : octalWriting(bit / 8) * 10 + bit % 8; }

static_assert(octalReading(377) == 255 && octalWriting(255) == 377);
static_assert(octalReading(kIoOctalLimit - 1) + 1 == kYFirstBit - kXFirstBit);

}  // namespace addrtools
