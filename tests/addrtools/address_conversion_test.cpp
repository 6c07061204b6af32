/*
 * Checks the address conversion both ways against tables of cases and compares output and
 * explanation exactly. Each case runs under every profile its Mode names. Further cases check that
 * device addresses converted forward read back to the same device, that inputs led by R give no
 * value, and that each profile gives the converter's title.
 */
#include "addrtools/address_conversion.h"

#include <gtest/gtest.h>

#include "addrtools/messages.h"

namespace addrtools {
namespace {

// Which profiles a case holds for: the D-8192 series (model 0), the D-4096 series (model 1), or both.
enum class Mode { D8192, D4096, Both };

// In the forward table, an empty output beside an explanation marks a refused letter, and both
// fields empty marks input too short to convert; in the reverse table an unknown letter such as K
// also leaves both empty.
struct Case {
    const char* input;
    Mode mode;
    const char* output;
    const char* explanation;
};

// Both runs a case once for each profile, so a row marked Both must hold in each word space.
std::vector<const AddressMapProfile*> profilesOf(Mode mode) {
    if (mode == Mode::D8192) return {&kAddressMapProfiles[0]};
    if (mode == Mode::D4096) return {&kAddressMapProfiles[1]};
    return {&kAddressMapProfiles[0], &kAddressMapProfiles[1]};
}

// Every out-of-range case expects this output; forward cases pair it with an empty explanation,
// while the reverse case B10240 still explains the word and bit it reached.
constexpr const char* kOverflow = "数值溢出";

// clang-format off
const Case kMitsubishiToModbus[] = {
//   input       mode          output       explanation
    {"D100",     Mode::Both,   "W100",      "内部地址：'D100'"},
    {"D8000",    Mode::D8192,  "W8000",     "内部地址：'D8000'"},
    {"D8000",    Mode::D4096,  "W3840",     "内部地址：'D3840'"},
    {"D8255",    Mode::D4096,  "W4095",     "内部地址：'D4095'"},
    {"D4095",    Mode::Both,   "W4095",     "内部地址：'D4095'"},
    {"D4096",    Mode::Both,   kOverflow,   ""},
    {"D7999",    Mode::Both,   kOverflow,   ""},
    {"D8256",    Mode::Both,   kOverflow,   ""},
    {"T0",       Mode::D4096,  "W3271",     "内部地址：'D3271'(寄存器:T/ 位:TB)"},
    {"T255",     Mode::D8192,  "W7686",     "内部地址：'D7686'(寄存器:T/ 位:TB)"},
    {"T256",     Mode::Both,   kOverflow,   ""},
    {"TB0",      Mode::Both,   "B512",      "'D32'的第'0'位(寄存器:T/ 位:TB)"},
    {"TB255",    Mode::Both,   "B767",      "'D47'的第'15'位(寄存器:T/ 位:TB)"},
    {"TB256",    Mode::Both,   kOverflow,   ""},
    {"CB5",      Mode::Both,   "B773",      "'D48'的第'5'位(寄存器:C/ 位:CB)"},
    {"C199",     Mode::D4096,  "W3727",     "内部地址：'D3727'(寄存器:C/ 位:CB)"},
    {"C200",     Mode::D4096,  "W3728",     "内部地址：'D3728'(寄存器:C/ 位:CB)"},
    {"C201",     Mode::D4096,  "W3730",     "内部地址：'D3730'(寄存器:C/ 位:CB)"},
    {"C255",     Mode::D4096,  "W3838",     "内部地址：'D3838'(寄存器:C/ 位:CB)"},
    {"C200",     Mode::D8192,  "W7888",     "内部地址：'D7888'(寄存器:C/ 位:CB)"},
    {"C256",     Mode::Both,   kOverflow,   ""},
    {"V1",       Mode::D4096,  "W4022",     "内部地址：'D4022'"},
    {"Z1",       Mode::D4096,  "W4023",     "内部地址：'D4023'"},
    {"V0",       Mode::D8192,  "W7680",     "内部地址：'D7680'"},
    {"V8",       Mode::Both,   kOverflow,   ""},
    {"Z8",       Mode::Both,   kOverflow,   ""},
    {"X17",      Mode::Both,   "B15",       "内部地址：'D0'的第'15'位"},
    {"X377",     Mode::Both,   "B255",      "内部地址：'D15'的第'15'位"},
    {"X378",     Mode::Both,   kOverflow,   ""},
    {"X8",       Mode::Both,   "B8",        "内部地址：'D0'的第'8'位"},   // the digit 8 is not refused:
    {"X10",      Mode::Both,   "B8",        "内部地址：'D0'的第'8'位"},   // X8 reads as X10
    {"Y0",       Mode::Both,   "B256",      "内部地址：'D16'的第'0'位"},
    {"Y377",     Mode::Both,   "B511",      "内部地址：'D31'的第'15'位"},
    {"S0",       Mode::Both,   "B1024",     "内部地址：'D64'的第'0'位"},
    {"S1023",    Mode::Both,   "B2047",     "内部地址：'D127'的第'15'位"},
    {"S1024",    Mode::Both,   kOverflow,   ""},
    {"M0",       Mode::Both,   "B2048",     "内部地址：'D128'的第'0'位"},
    {"M8191",    Mode::Both,   "B10239",    "内部地址：'D639'的第'15'位"},
    {"M8192",    Mode::Both,   kOverflow,   ""},
    {"x17",      Mode::Both,   "B15",       "内部地址：'D0'的第'15'位"},
    {"tb0",      Mode::Both,   "B512",      "'D32'的第'0'位(寄存器:T/ 位:TB)"},
    {"D12AB",    Mode::Both,   "W12",       "内部地址：'D12'"},
    {"DAB",      Mode::Both,   "W0",        "内部地址：'D0'"},
    {"D 12",     Mode::Both,   "W12",       "内部地址：'D12'"},   // leading blanks are skipped
    {"D+12",     Mode::Both,   "W12",       "内部地址：'D12'"},
    {"TB",       Mode::Both,   "B512",      "'D32'的第'0'位(寄存器:T/ 位:TB)"},
    {"Q5",       Mode::Both,   "",          "数值错误"},
    {" D5",      Mode::Both,   "",          "数值错误"},   // the first byte is the letter
    {"中5",      Mode::Both,   "",          "数值错误"},
    {"中",       Mode::Both,   "",          "数值错误"},   // two bytes in the code page: long enough
    {"D",        Mode::Both,   "",          ""},
    {"",         Mode::Both,   "",          ""},
    // Negative numbers and numbers beyond 32 bits are out of range for every device.
    {"D-1",      Mode::Both,   kOverflow,   ""},
    {"T-1",      Mode::Both,   kOverflow,   ""},
    {"TB-1",     Mode::Both,   kOverflow,   ""},
    {"C-1",      Mode::Both,   kOverflow,   ""},
    {"V-1",      Mode::Both,   kOverflow,   ""},
    {"M-1",      Mode::Both,   kOverflow,   ""},
    {"X-1",      Mode::Both,   kOverflow,   ""},
    {"D-0",      Mode::Both,   "W0",        "内部地址：'D0'"},
    {"D4294967296", Mode::Both, kOverflow,  ""},
    {"M99999999999999999999", Mode::Both, kOverflow, ""},
    {"Q-1",      Mode::Both,   "",          "数值错误"},
};

// W names a word and comes back as that D register, led by the timer or counter that owns it. In
// D-4096 the timers start at W3271 and the counters at W3528, and from W3728 each 32-bit counter
// spans two words, so W3729 is C200's second word. B names a bit: B15 is D0 bit 15, which is octal
// X17.
const Case kModbusToMitsubishi[] = {
//   input       mode          output          explanation
    {"W100",     Mode::Both,   "D100",         "内部地址：'D100'"},
    {"w100",     Mode::Both,   "D100",         "内部地址：'D100'"},
    {"W3271",    Mode::D4096,  "T0/D3271",     "内部地址：'D3271'"},
    {"W3527",    Mode::D4096,  "T256/D3527",   "内部地址：'D3527'"},
    {"W3528",    Mode::D4096,  "C0/D3528",     "内部地址：'D3528'"},
    {"W3728",    Mode::D4096,  "C200/D3728",   "内部地址：'D3728'"},
    {"W3729",    Mode::D4096,  "C200高位/D3729", "内部地址：'D3729'"},
    {"W3839",    Mode::D4096,  "C255高位/D3839", "内部地址：'D3839'"},
    {"W3840",    Mode::D4096,  "D3840",        "内部地址：'D3840'"},   // D8000 comes out by its register
    {"W4095",    Mode::D4096,  "D4095",        "内部地址：'D4095'"},
    {"W4096",    Mode::D4096,  kOverflow,      ""},
    {"W7431",    Mode::D8192,  "T0/D7431",     "内部地址：'D7431'"},
    {"W7999",    Mode::D8192,  "C255高位/D7999", "内部地址：'D7999'"},
    {"W8000",    Mode::D8192,  "D8000",        "内部地址：'D8000'"},
    {"W8191",    Mode::D8192,  "D8191",        "内部地址：'D8191'"},
    {"W8192",    Mode::D8192,  kOverflow,      ""},
    {"B15",      Mode::Both,   "X17",          "内部地址：'D0'的第'15'位"},
    {"B255",     Mode::Both,   "X377",         "内部地址：'D15'的第'15'位"},
    {"B256",     Mode::Both,   "Y0",           "内部地址：'D16'的第'0'位"},
    {"B512",     Mode::Both,   "TB0",          "内部地址：'D32'的第'0'位"},
    {"B768",     Mode::Both,   "CB0",          "内部地址：'D48'的第'0'位"},
    {"B1024",    Mode::Both,   "S0",           "内部地址：'D64'的第'0'位"},
    {"B2048",    Mode::Both,   "M0",           "内部地址：'D128'的第'0'位"},
    {"B10239",   Mode::Both,   "M8191",        "内部地址：'D639'的第'15'位"},
    {"B10240",   Mode::Both,   kOverflow,      "内部地址：'D640'的第'0'位"},
    {"B40000",   Mode::Both,   "D0",           "内部地址：'D0'"},   // at the word offset a bit reads as a word
    {"b0",       Mode::Both,   "X0",           "内部地址：'D0'的第'0'位"},
    {"K5",       Mode::Both,   "",             ""},
    {"W",        Mode::Both,   "",             ""},
    {"W-1",      Mode::Both,   kOverflow,      ""},
    {"B-1",      Mode::Both,   kOverflow,      ""},
    {"W2147443648", Mode::Both, kOverflow,     ""},   // adding the word offset passes 2^31
    {"W2147483648", Mode::Both, kOverflow,     ""},
};
// clang-format on

TEST(MitsubishiToModbus, EveryDeviceAndItsLimits) {
    // A forward bit device lands at word*16+bit: X377 is octal 255, so it is D15 bit 15, which is
    // B255, and M starts at B2048, which puts M8191 at B10239. In D-4096, D8000 to D8255 move down
    // by 4160 to W3840 to W4095. From C200 each counter takes two words, so C255 is 3728+55*2,
    // W3838.
    for (const Case& c : kMitsubishiToModbus)
        for (const AddressMapProfile* profile : profilesOf(c.mode)) {
            // The trace names the input and the word space, so a row that fails inside the loops
            // shows its case and profile.
            SCOPED_TRACE(std::string(c.input) + " in D-" + std::to_string(profile->wordSpaceSize));
            const auto texts = mitsubishiToModbus(c.input, *profile);
            // Only inputs led by R give no value, so every row here must give one; the assertion
            // stops before a missing value is read.
            ASSERT_TRUE(texts.has_value());
            EXPECT_EQ(texts->output, c.output);
            EXPECT_EQ(texts->explanation, c.explanation);
        }
}

TEST(MitsubishiToModbus, TheLetterRLeavesBothFieldsAsTheyWere) {
    // A leading R gives no value whatever follows it: digits, a lower-case r, a minus sign or
    // letters.
    for (const char* input : {"R0", "r100", "R-1", "RAB"}) {
        EXPECT_EQ(mitsubishiToModbus(input, kAddressMapProfiles[1]), std::nullopt) << input;
    }
    // Too short to have a letter: the fields are emptied, not kept.
    EXPECT_EQ(mitsubishiToModbus("R", kAddressMapProfiles[1]), ConversionTexts{});
}

TEST(ModbusToMitsubishi, WordAndBitSpaces) {
    for (const Case& c : kModbusToMitsubishi)
        for (const AddressMapProfile* profile : profilesOf(c.mode)) {
            SCOPED_TRACE(std::string(c.input) + " in D-" + std::to_string(profile->wordSpaceSize));
            // This direction always returns texts; a refused input shows as an empty output, not
            // as a missing value.
            const ConversionTexts texts = modbusToMitsubishi(c.input, *profile);
            EXPECT_EQ(texts.output, c.output);
            EXPECT_EQ(texts.explanation, c.explanation);
        }
}

// Every address the forward direction produces names its device again on the way back, except the
// registers that the reverse reading knows by another name (V, Z, special D, 32-bit counter halves).
TEST(ModbusToMitsubishi, ReadsBackWhatTheOtherDirectionWrote) {
    // Profile 1 is the D-4096 series, whose top words hold the special registers, the timers and
    // the counters.
    const AddressMapProfile& profile = kAddressMapProfiles[1];
    for (const char* device : {"D0", "D4095", "T0", "T255", "C0", "C199", "C200", "X0", "X377", "Y17", "TB9",
                               "CB255", "S1023", "M0", "M8191"}) {
        const auto forward = mitsubishiToModbus(device, profile);
        ASSERT_TRUE(forward.has_value());
        const std::string back = modbusToMitsubishi(forward->output, profile).output;
        // Timers and counters come back as device/register, so only the part before the slash is
        // compared; with no slash, find gives npos and substr keeps the whole text.
        EXPECT_EQ(back.substr(0, back.find('/')), device) << forward->output;
    }
}

TEST(ConverterTitle, NamesTheWordSpace) {
    // Profile 1's title is the same text as the initial title constant.
    EXPECT_EQ(converterTitle(kAddressMapProfiles[0]), "<-- 通讯协议地址互换(D-8192模式 -->");
    EXPECT_EQ(converterTitle(kAddressMapProfiles[1]), kConverterTitleInitial);
}

}  // namespace
}  // namespace addrtools
