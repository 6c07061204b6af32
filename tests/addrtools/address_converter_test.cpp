/*
 * Checks that the converter keeps the last text given to each input and converts both again when
 * the model changes. It also checks that the title follows the loaded profile, and that an input
 * starting with R leaves the shown texts as they were.
 */
#include "addrtools/address_converter.h"

#include <gtest/gtest.h>

namespace addrtools {
namespace {

TEST(AddressConverter, AModelChangeConvertsBothInputsAgain) {
    AddressConverter converter;
    // Under model 0 the title reads D-8192, and D8000 and W8000 convert into each other.
    converter.OnModelChanged(0);
    converter.ConvertMitsubishiToModbus("D8000");
    converter.ConvertModbusToMitsubishi("W8000");
    EXPECT_EQ(converter.title(), "<-- 通讯协议地址互换(D-8192模式 -->");
    EXPECT_EQ(converter.fromMitsubishi().shown, (ConversionTexts{"W8000", "内部地址：'D8000'"}));
    EXPECT_EQ(converter.fromModbus().shown, (ConversionTexts{"D8000", "内部地址：'D8000'"}));

    // No new input is given here, so the converter must reuse both stored texts. Under model 1,
    // D8000 now gives W3840 and internal D3840, while W8000 becomes 数值溢出 with an empty
    // explanation.
    converter.OnModelChanged(1);
    EXPECT_EQ(converter.title(), "<-- 通讯协议地址互换(D-4096模式 -->");
    EXPECT_EQ(converter.fromMitsubishi().input, "D8000");
    EXPECT_EQ(converter.fromMitsubishi().shown, (ConversionTexts{"W3840", "内部地址：'D3840'"}));
    EXPECT_EQ(converter.fromModbus().shown, (ConversionTexts{"数值溢出", ""}));
}

TEST(AddressConverter, TheLetterRKeepsWhatTheFieldsShowed) {
    AddressConverter converter;
    converter.OnModelChanged(1);
    converter.ConvertMitsubishiToModbus("D5");
    // The stored input becomes R5, but both shown texts stay as D5 left them.
    converter.ConvertMitsubishiToModbus("R5");
    EXPECT_EQ(converter.fromMitsubishi().input, "R5");
    EXPECT_EQ(converter.fromMitsubishi().shown, (ConversionTexts{"W5", "内部地址：'D5'"}));
    // Also across a model change, which converts R5 again.
    converter.OnModelChanged(0);
    EXPECT_EQ(converter.fromMitsubishi().shown, (ConversionTexts{"W5", "内部地址：'D5'"}));
}

TEST(AddressConverter, APositionTheListLacksKeepsTheProfile) {
    AddressConverter converter;
    EXPECT_EQ(converter.title(), kConverterTitleInitial);
    // Before any model was loaded the profile is empty, and the title says so once it is set.
    converter.OnModelChanged(-1);
    EXPECT_EQ(converter.profile(), kUnloadedProfile);
    EXPECT_EQ(converter.title(), "<-- 通讯协议地址互换(D-0模式 -->");

    converter.OnModelChanged(0);
    // Position 2 is past the profile list, so the profile loaded for position 0 stays.
    converter.OnModelChanged(2);
    EXPECT_EQ(converter.profile(), kAddressMapProfiles[0]);
    EXPECT_EQ(converter.title(), "<-- 通讯协议地址互换(D-8192模式 -->");
}

}  // namespace
}  // namespace addrtools
