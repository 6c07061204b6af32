#include "progfile/listing.h"

#include <gtest/gtest.h>

#include "support/program_source.h"

namespace progfile {
namespace {

std::string listingOf(const std::vector<std::uint8_t>& file) {
    ProgramBuffer buffer;
    buffer.assign(file.data(), file.size());
    return buildListing(buffer);
}

struct ListingCase {
    const char* name;
    const char* source;
    const char* listing;
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class Listing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(Listing, IsByteExact) {
    const auto compiled = wpgtest::compileSource(GetParam().source);
    ASSERT_TRUE(compiled.ok()) << compiled.error;
    EXPECT_EQ(listingOf(compiled.bytes), GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Listing,
    ::testing::Values(
        ListingCase{"ldOutEnd", "LD X0\nOUT Y0\nEND", "LD   X0  \r\nOUT  Y0  \r\nEND  "},
        ListingCase{"mov", "MOV K10 D0", "MOV  K10  D0  \r\n"},
        ListingCase{"tim", "TIM T0 K100", "TIM  T0  K100  \r\n"},
        ListingCase{"noOperands", "ORB", "ORB  \r\n"},
        ListingCase{"digitCountJoinsItsOperand", "MOV K1 ~K4 Y0", "MOV  K1  K4Y0  \r\n"},
        ListingCase{"indexModifierAfterOperand", "MOV D0 ~Z1 D10", "MOV  D0  Z1D10  \r\n"},
        ListingCase{"octal", "LD X100\nOUT Y377", "LD   X100  \r\nOUT  Y377  \r\n"},
        ListingCase{"hex", "MOV Hff/5 D0\nDMOV Hffffffff D0", "MOV  Hff  D0  \r\nDMOV Hffffffff  D0  \r\n"},
        ListingCase{"negativeK", "DMOV K-5 D0", "DMOV K-5  D0  \r\n"},
        ListingCase{"placeholderOpensAOneOperandLine", "_ D5", "D5  \r\n"},
        ListingCase{"timerAs5ByteToken", "OUT T256/5", "OUT  T256  \r\n"},
        ListingCase{"endsWithoutEnd", "LD X0", "LD   X0  \r\n"},
        ListingCase{"onlyFiller", "fill 20", ""},
        ListingCase{"wrongClosingAddsEmptyLine", "LD X0\nraw 03 00 05\nOUT Y0", "LD   X0  \r\n\r\nOUT  Y0  \r\n"},
        ListingCase{"strayOperandJoinsNextLine", "D5\nLD X0", "D5  LD   X0  \r\n"},
        ListingCase{"strayOperandAfterClosedLine", "ORB\nD5\nLD X0", "ORB  \r\nD5  LD   X0  \r\n"},
        ListingCase{"leadingNothingAddsNoLine", "raw 03 00 05\nLD X0", "LD   X0  \r\n"},
        ListingCase{"foreignTokenOpensAOneOperandLine", "ORB\nraw 09 00\nD1", "ORB  \r\nD1  \r\n"},
        ListingCase{"nothingAfterEnd", "END\nLD X0", "END  "},
        ListingCase{"end4Byte", "ORB\nEND/4\nORB", "ORB  \r\nEND  "},
        ListingCase{"listingOnlyForms", "FORP K3\nNEXTP", "FORP K3  \r\nNEXTP \r\n"},
        ListingCase{"compareContacts", "LDDEQ D0 K5\nORNE D1 D2", "LDDEQ D0  K5  \r\nORNE D1  D2  \r\n"},
        ListingCase{"fillerChangesNothing", "fill 3\nLD X0\nfill 2\nOUT Y0", "LD   X0  \r\nOUT  Y0  \r\n"},
        ListingCase{"rWithFifthByte", "MOV R70000 D0", "MOV  R70000  D0  \r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Listing, ModeWordIsNotLookedAt) {
    // The caller checks the mode word; the listing starts at 68 regardless.
    EXPECT_EQ(listingOf(wpgtest::withHeader(wpgtest::hexBytes("03 18 03"), 0x80000000)), "ORB  \r\n");
}

TEST(Listing, TokenCutOffByTheEndOfTheFileListsNothing) {
    EXPECT_EQ(listingOf(wpgtest::withHeader(wpgtest::hexBytes("03 18 03 05 4C 05"))), "ORB  \r\n\r\n");
}

}  // namespace
}  // namespace progfile
