// Whether a port kept from an earlier start is still there, as Windows answers: a DOS device of that
// name, asked without opening it; and COM port names in any case.
#include "host/kept_port.h"

#include <gtest/gtest.h>

namespace {

TEST(KeptPort, ADeviceWindowsStillHas) {
    EXPECT_TRUE(host::keptPortStillThere("NUL")) << "every Windows has it";
    EXPECT_FALSE(host::keptPortStillThere("COM237"));
}

TEST(KeptPort, NamesCompareInAnyCase) {
    EXPECT_TRUE(host::samePortName("COM3", "com3"));
    EXPECT_FALSE(host::samePortName("COM3", "COM30"));
}

}  // namespace
