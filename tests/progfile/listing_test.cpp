#include "progfile/listing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "progfile/token_reader.h"
#include "support/program_source.h"

namespace progfile {
namespace {

ProgramBuffer bufferOf(const std::vector<std::uint8_t>& file) {
    ProgramBuffer buffer;
    buffer.assign(file.data(), file.size());
    return buffer;
}

// The text alone and the text gathered with its places come from one walk and must not differ.
std::string listingOf(const std::vector<std::uint8_t>& file) {
    const ProgramBuffer buffer = bufferOf(file);
    const std::string text = buildListing(buffer);
    EXPECT_EQ(listProgram(buffer).text, text);
    return text;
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

// ---- where the lines and names stand ----

// One token other than filler as the places see it: the line it is listed on and the name it shows.
struct Place {
    std::int32_t line;
    std::string_view name;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* os) { *os << "line " << p.line << " '" << p.name << "'"; }

// Asks the listing about every token of the stream, at the offset just past the token before it, which is
// where a reader stepping through the stream stands when it meets the token (filler in front included).
std::vector<Place> placesOf(const ProgramBuffer& buffer, const ProgramListing& listing) {
    std::vector<Place> places;
    std::int32_t position = kTokenStreamOffset;
    std::int32_t from = position;
    while (position < buffer.fileSize) {
        if (readToken(buffer, position).status == TokenStatus::Filler) continue;
        places.push_back({listing.lineAt(from), listing.nameAt(from)});
        const std::int32_t tokenEnd = position;
        // The token's own first byte answers the same as the filler in front of it.
        std::int32_t start = from;
        while (buffer.byteAt(start) == kFiller && start + 1 < tokenEnd) ++start;
        EXPECT_EQ((Place{listing.lineAt(start), listing.nameAt(start)}), places.back()) << "offset " << start;
        from = tokenEnd;
    }
    return places;
}

struct PlacesCase {
    const char* name;
    const char* source;
    std::vector<Place> places;  // one per token other than filler, in file order
};

void PrintTo(const PlacesCase& c, std::ostream* os) { *os << c.name; }

class ListingPlaces : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(ListingPlaces, NameTheLineAndInstructionOfEveryToken) {
    const auto compiled = wpgtest::compileSource(GetParam().source);
    ASSERT_TRUE(compiled.ok()) << compiled.error;
    const ProgramBuffer buffer = bufferOf(compiled.bytes);
    const ProgramListing listing = listProgram(buffer);
    EXPECT_EQ(placesOf(buffer, listing), GetParam().places) << listing.text;

    // One start per line: the text's line breaks plus the line after the last of them.
    std::size_t breaks = 0;
    for (auto at = listing.text.find("\r\n"); at != std::string::npos; at = listing.text.find("\r\n", at + 2)) ++breaks;
    ASSERT_EQ(listing.lineStarts.size(), breaks + 1);
    EXPECT_EQ(listing.lineStarts.front(), kTokenStreamOffset);
    EXPECT_TRUE(std::is_sorted(listing.lineStarts.begin(), listing.lineStarts.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListingPlaces,
    ::testing::Values(
        PlacesCase{"oneLinePerInstruction", "LD X0\nOUT Y0\nEND",
                   {{1, "LD"}, {1, ""}, {2, "OUT"}, {2, ""}, {3, "END"}}},
        PlacesCase{"fillerBelongsToTheTokenAfterIt", "fill 3\nORB\nfill 2\nLD X0\nfill 1",
                   {{1, "ORB"}, {2, "LD"}, {2, ""}}},
        // The interrupted MOV and the ORB that cut it share a line, as the text shows them.
        PlacesCase{"interruptedInstructionSharesItsLine", "MOV K1\nORB\nLD X0",
                   {{1, "MOV"}, {1, ""}, {1, "ORB"}, {2, "LD"}, {2, ""}}},
        // A stray operand opens no line of its own: it stands at the start of the next instruction's line.
        PlacesCase{"strayOperandOnTheNextLine", "ORB\nD5\nLD X0\nEND",
                   {{1, "ORB"}, {2, ""}, {2, "LD"}, {2, ""}, {3, "END"}}},
        // A damaged token after a closed line closes an empty line; before any line it closes nothing.
        PlacesCase{"damagedTokens", "raw 03 00 05\nLD X0\nraw 03 00 05\nORB\nraw 09 00\nD1",
                   {{1, ""}, {1, "LD"}, {1, ""}, {2, ""}, {3, "ORB"}, {4, ""}, {4, ""}}},
        PlacesCase{"placeholderOpensALine", "ORB\n_ D5\nORB", {{1, "ORB"}, {2, ""}, {2, ""}, {3, "ORB"}}},
        PlacesCase{"listingOnlyFormsAreNamed", "FORP K3\nNEXTP", {{1, "FORP"}, {1, ""}, {2, "NEXTP"}}},
        PlacesCase{"modifiersJoinTheirLine", "MOV K1 ~K4 Y0\nORB", {{1, "MOV"}, {1, ""}, {1, ""}, {1, ""}, {2, "ORB"}}},
        // Nothing after END is listed: every later offset stands on END's line.
        PlacesCase{"endIsTheLastLine", "ORB\nEND\nLD X0", {{1, "ORB"}, {2, "END"}, {2, ""}, {2, ""}}},
        PlacesCase{"endsInALineBreak", "ORB", {{1, "ORB"}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ListingPlaces, OffsetsOutsideTheStream) {
    const ProgramBuffer buffer = bufferOf(wpgtest::compileSource("ORB\nORB").bytes);
    const ProgramListing listing = listProgram(buffer);
    EXPECT_EQ(listing.lineStarts, (std::vector<std::int32_t>{68, 71, 74}));
    EXPECT_EQ(listing.lineAt(kTokenStreamOffset - 1), 0) << "the header is on no line";
    EXPECT_EQ(listing.nameAt(kTokenStreamOffset - 1), "");
    EXPECT_EQ(listing.lineAt(buffer.fileSize + 100), 3);
    EXPECT_EQ(listing.nameAt(buffer.fileSize), "");

    const ProgramListing filler = listProgram(bufferOf(wpgtest::compileSource("fill 5").bytes));
    EXPECT_EQ(filler.text, "");
    EXPECT_EQ(filler.lineStarts, (std::vector<std::int32_t>{68}));
    EXPECT_TRUE(filler.names.empty());
}

}  // namespace
}  // namespace progfile
