// Whole programs, built from readable sources, through translateProgram: the header, one program per
// handler kind, and every decision about programs that would otherwise give a questionable image.
#include "codegen/translate.h"

#include <gtest/gtest.h>

#include <string>

#include "translate_support.h"

namespace codegen {
namespace {

using namespace testing_support;

// ---- header and image ----

TEST(TranslateHeader, CarriesTheParameterBlock) {
    plc::ListPositions positions = plc::defaultPositions();
    positions.model = 0;
    positions.ports[plc::kPort1] = {1, 2, 12, 255};
    positions.ports[plc::kExt1] = {1, 1, 9, 10};
    positions.highSpeedInput = 4;
    positions.highSpeedOutput1 = 3;
    positions.highSpeedOutput2 = 2;
    Translated t;
    translateInto(t, bufferFromSource("END"), plc::fillParameterBlock(positions));
    ASSERT_EQ(t.result, 18);

    const std::vector<CodeItem> expected = {
        {0x0801, 0x9901}, {0x41, 0}, {0x614E, 0x00BC}, {0x7FB1, 0x0539}, {2, 12}, {1, 255}, {4, 0x23},
        {0x0A93, 0x0A92}, {}, {}, {}, {}, {}, {}, {}, {}, kEnd, kZero};
    EXPECT_EQ(std::vector<CodeItem>(t.image->items.begin(), t.image->items.begin() + 18), expected);
    const auto bytes = imageBytes(*t.image);
    ASSERT_EQ(bytes.size(), 18u * 4);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x01, 0x08, 0x01, 0x99}));
}

TEST(TranslateHeader, RefusedHeaderLeavesTheImageAsItWas) {
    const char* cases[] = {"signature 40 00 23 01\nEND", "mode 80000000\nEND", "mode 00000004\nEND"};
    for (const char* source : cases) {
        Translated t;
        translateInto(t, bufferFromSource("LD X0\nGRY D0 D1\nEND"));
        ASSERT_EQ(t.result, 19);
        const auto before = t.code();

        translateInto(t, bufferFromSource(source));
        EXPECT_EQ(t.result, 0) << source;
        EXPECT_EQ(t.report.refusal, Refusal::HeaderRejected) << source;
        EXPECT_EQ(t.image->count, 19) << source;
        EXPECT_EQ(t.image->unsupportedCount, 1) << source;
        EXPECT_EQ(t.code(), before) << source;
    }
    Translated alt;
    translateInto(alt, bufferFromSource("mode 0400FFFF\nEND"));
    EXPECT_EQ(alt.result, 18);
    Translated empty;
    translateInto(empty, progfile::ProgramBuffer{});
    EXPECT_EQ(empty.result, 0) << "nothing loaded";
}

TEST(TranslateImage, StartsFromZeroSoNothingOfAnEarlierProgramSurvives) {
    Translated t;
    translateInto(t, bufferFromSource("LD X0\nOUT Y0\nMOV K1 D0\nNEG D0\nEND"));
    ASSERT_EQ(t.image->unsupportedCount, 1);
    translateInto(t, bufferFromSource("END"));
    EXPECT_EQ(t.result, 18);
    EXPECT_EQ(t.image->unsupportedCount, 0);
    for (std::size_t i = 18; i < 40; ++i) EXPECT_EQ(t.image->items[i], CodeItem{}) << i;
}

TEST(TranslateImage, SameProgramSameImage) {
    const auto buffer = bufferFromSource("LD X0\nMOV K1 ~K4 Y10\nTIM C200 K10\nNEG D0\nEND");
    Translated a, b;
    translateInto(a, buffer);
    translateInto(b, bufferFromSource("DMOV K100000 D0\nLD X1\nEND"));
    translateInto(b, buffer);
    EXPECT_EQ(a.result, b.result);
    EXPECT_EQ(a.code(), b.code());
    EXPECT_EQ(a.image->unsupportedCount, b.image->unsupportedCount);
}

// ---- one program per handler kind ----

struct ProgramCase {
    const char* name;
    const char* source;  // END is appended
    std::vector<CodeItem> body;
    int unsupported;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class TranslateProgram : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(TranslateProgram, GivesTheItems) {
    const auto& c = GetParam();
    const Translated t = translateSource(std::string(c.source) + "\nEND");
    ASSERT_EQ(t.report.refusal, Refusal::None);
    EXPECT_EQ(t.body(), c.body);
    EXPECT_EQ(t.result, static_cast<std::int32_t>(kHeaderItems + c.body.size() + 2));
    EXPECT_EQ(t.code().back(), kZero);
    EXPECT_EQ(t.image->unsupportedCount, c.unsupported);
    EXPECT_EQ(t.report.unsupported.size(), static_cast<std::size_t>(c.unsupported));
}

INSTANTIATE_TEST_SUITE_P(
    HandlerKinds, TranslateProgram,
    ::testing::Values(
        ProgramCase{"byKind", "LD X0\nORF C5\nOUT Y1\nINC D0", {{64, 0}, {135, 5}, {163, 1}, {271, 0}}, 0},
        ProgramCase{"byKindLacksTheDevice", "AND D0\nOUT S0", {}, 2},
        ProgramCase{"anyKind", "CJ P3\nSTL S20", {{200, 3}, {185, 20}}, 0},
        ProgramCase{"fixed", "MPS\nANB\nMPP\nFEND", {{138, 0}, {136, 0}, {140, 0}, {208, 0}}, 0},
        ProgramCase{"applied", "MOV K10 D0\nDMOV K100000 D10\nDMOVP K100000/6 D10",
                    {{221, 3}, {17, 10}, {16, 0}, {222, 4}, {21, 0}, {0x86A0, 1}, {16, 10},
                     {224, 4}, {21, 0}, {0x86A0, 1}, {16, 10}},
                    0},
        ProgramCase{"appliedCompareContact", "LDDEQ D10 K100000", {{520, 4}, {16, 10}, {21, 0}, {0x86A0, 1}}, 0},
        ProgramCase{"appliedCounted", "NEG D0\nNEG D1", {{305, 2}, {16, 0}, {305, 2}, {16, 1}}, 2},
        ProgramCase{"byValue", "OUTS S1535\nSETS S1536", {{166, 1535}, {152, 1536}}, 0},
        ProgramCase{"masterControl", "MC N0 M10\nMCR N0", {{142, 0}, {0, 10}, {143, 0}}, 0},
        ProgramCase{"timer", "TIM T0 K5\nTIM C200 K10\nTIM T250 D5",
                    {{167, 0}, {17, 5}, {179, 200}, {10, 0}, {174, 250}, {16, 5}}, 0},
        ProgramCase{"timerD", "TIMD C5 D3\nTIMD C6 K100000", {{180, 5}, {16, 3}, {179, 6}, {0x86A0, 1}}, 0},
        ProgramCase{"loop", "FOR K5\nNEXT", {{211, 1}, {17, 5}, {212, 0}}, 0},
        ProgramCase{"countUnsupported", "SFTR X0 M0 K16 K1\nPID D0 D1 D2 D3", {}, 2},
        ProgramCase{"emptySlot", "IRETP\nSRETP\nIRET", {{205, 0}}, 2}));

INSTANTIATE_TEST_SUITE_P(
    Gathering, TranslateProgram,
    ::testing::Values(
        // A modifier takes an entry, so one more operand token belongs to the instruction.
        ProgramCase{"modifierBeforeAppliedOperand", "MOV ~K4 X0 D0", {{221, 4}, {3, 4}, {6, 0}, {16, 0}}, 0},
        ProgramCase{"modifierInsideOperandList", "MOV K1 ~K4 Y10", {{221, 4}, {17, 1}, {3, 4}, {7, 8}}, 0},
        // A contact's item comes from entry 0 alone: a modifier there leaves no code for it.
        ProgramCase{"modifierBeforeContactOperand", "LD ~V1 X0\nOUT Y0", {{163, 0}}, 1},
        // After the last operand no more tokens are gathered: a modifier there is a stray operand.
        ProgramCase{"modifierAfterTheLastOperand", "LD X0 ~V1\nOUT Y0", {{64, 0}, {163, 0}}, 1},
        ProgramCase{"placeholderBetweenInstructions", "LD X0\n_\nOUT Y0", {{64, 0}, {163, 0}}, 0},
        ProgramCase{"fillerAndForeignTokens", "LD X0\nfill 5\nraw 01\nraw 00 FF\nOUT Y0", {{64, 0}, {163, 0}}, 0},
        ProgramCase{"perOccurrence", "GRY D0 D1\nGRY D0 D1\nGRY D0 D1\nGRY D0 D1\nGRY D0 D1", {}, 5},
        ProgramCase{"countedItemsStayInTheImage", "SFTR X0 M0 K16 K1\nNEG D0\nNEGP D1",
                    {{305, 2}, {16, 0}, {307, 2}, {16, 1}}, 3}));

// ---- decisions about programs the system would otherwise translate into a questionable image ----

INSTANTIATE_TEST_SUITE_P(
    Decisions, TranslateProgram,
    ::testing::Values(
        // An unreadable token must not repeat the instruction before it: ORB once, and the token counted.
        ProgramCase{"unreadableBetweenInstructions", "ORB\nraw 03 00 05\nORB", {{137, 0}, {137, 0}}, 1},
        ProgramCase{"unreadableAfterOperands", "LD X0\nraw 04 02 01 04\nOUT Y0", {{64, 0}, {163, 0}}, 1},
        // A form the decoder does not read (FORP) is counted once, its operand with it.
        ProgramCase{"unreadableInstructionWithOperand", "FORP K5\nNEXT", {{212, 0}}, 1},
        // An unreadable operand must not store the previous operand again: the instruction is counted and
        // the rest of its operand list goes with it.
        ProgramCase{"unreadableOperand", "MOV T256/5 D0\nLD X0", {{64, 0}}, 1},
        // The instruction cut short is counted; the one that cut it is gathered with its own operands.
        ProgramCase{"interruptedByInstructionWithOperands", "MOV K1\nLD X0\nOUT Y0", {{64, 0}, {163, 0}}, 1},
        ProgramCase{"interruptedByInstructionWithout", "MOV K1\nORB", {{137, 0}}, 1},
        // Stray operands count once per run, after an instruction with or without operands, or a
        // placeholder.
        ProgramCase{"strayAfterNoOperands", "ORB\nD5 D6\nLD X0", {{137, 0}, {64, 0}}, 1},
        ProgramCase{"strayAfterOperands", "LD X0 X1 X2\nOUT Y0", {{64, 0}, {163, 0}}, 1},
        ProgramCase{"strayAfterPlaceholder", "_ D5\nLD X0", {{64, 0}}, 1},
        ProgramCase{"strayAtTheStart", "D5\nLD X0", {{64, 0}}, 1},
        // An index register set value would need a third entry that the file cannot supply.
        ProgramCase{"timerWithIndexSetValue", "TIM T0 V1\nTIM C0 Z1", {}, 2},
        ProgramCase{"timerDOutsideItsTable", "TIMD T5 K10\nTIMD C5 H10\nTIMD C5 D3", {{180, 5}, {16, 3}}, 2}));

TEST(TranslateDecisions, EndWhileGatheringEndsTheTranslation) {
    const Translated t = translateSource("LD X0\nMOV K1\nEND\nLD X1\nEND");
    EXPECT_EQ(t.result, 16 + 1 + 2);
    EXPECT_EQ(t.code(), (std::vector<CodeItem>{{64, 0}, kEnd, kZero}));
    EXPECT_EQ(t.image->unsupportedCount, 1) << "the interrupted MOV";
    ASSERT_EQ(t.report.unsupported.size(), 1u);
    EXPECT_EQ(t.report.unsupported[0].reason, UnsupportedReason::Interrupted);
}

TEST(TranslateDecisions, ProgramWithoutEndIsRefused) {
    for (const char* source : {"LD X0\nOUT Y0", "LD", "MOV K1", "", "fill 9"}) {
        Translated t;
        translateInto(t, bufferFromSource("LD X0\nEND"));
        translateInto(t, bufferFromSource(source));
        EXPECT_EQ(t.result, 0) << source;
        EXPECT_EQ(t.report.refusal, Refusal::NoEnd) << source;
        EXPECT_EQ(t.image->count, 0) << source;
        EXPECT_EQ(t.image->items[0], CodeItem{}) << "a refused program leaves an empty image";
    }
}

std::string modifiers(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += " ~V0";
    return text;
}

TEST(TranslateDecisions, AnInstructionNeedingMoreThan12EntriesIsRefused) {
    // SMOV has five operands; seven modifiers make twelve entries, eight make thirteen.
    const Translated fits = translateSource("SMOV" + modifiers(7) + " D0 K1 K2 D1 K3\nEND");
    EXPECT_EQ(fits.report.refusal, Refusal::None);
    ASSERT_GE(fits.body().size(), 1u);
    EXPECT_EQ(fits.body()[0], (CodeItem{225, 13}));

    const Translated refused = translateSource("LD X0\nSMOV" + modifiers(8) + " D0 K1 K2 D1 K3\nEND");
    EXPECT_EQ(refused.result, 0);
    EXPECT_EQ(refused.report.refusal, Refusal::TooManyEntries);
    EXPECT_EQ(refused.report.refusalLine, 2);
    EXPECT_EQ(refused.report.refusalMnemonic, "SMOV");
    EXPECT_EQ(refused.image->count, 0);
}

std::string contacts(int n) {
    std::string text;
    text.reserve(static_cast<std::size_t>(n) * 6 + 4);
    for (int i = 0; i < n; ++i) text += "LD X0\n";
    return text + "END";
}

TEST(TranslateDecisions, AProgramThatWouldPassTheImageIsRefused) {
    constexpr int kFits = static_cast<int>(kImageCapacity) - kHeaderItems - 2;
    const Translated full = translateSource(contacts(kFits));
    EXPECT_EQ(full.result, static_cast<std::int32_t>(kImageCapacity));
    EXPECT_EQ(full.code().back(), kZero);

    const Translated over = translateSource(contacts(kFits + 1));
    EXPECT_EQ(over.result, 0);
    EXPECT_EQ(over.report.refusal, Refusal::ImageFull);
    EXPECT_EQ(over.image->count, 0);
    EXPECT_EQ(over.image->items.back(), CodeItem{});
}

// ---- the report ----

TEST(TranslateReport, NamesEachUnsupportedInstructionWithItsListingLine) {
    const Translated t = translateSource(
        "LD X0\n"
        "SFTR X0 M0 K16 K1\n"
        "OUT Y0\n"
        "NEG D0\n"
        "DHOUR D0 Y0 M0\n"
        "PID D0 D1 D2 D3\n"
        "AND D5\n"
        "MOV K1\n"
        "ORB\n"
        "raw 03 00 05\n"
        "LD X1\n"
        "D7\n"
        "LD X2\n"
        "FORP K1\n"
        "END");
    struct Expected {
        std::uint16_t classCode;
        UnsupportedReason reason;
        std::int32_t line;
        std::string_view mnemonic;
    };
    const Expected expected[] = {
        {181, UnsupportedReason::NoTranslation, 2, "SFTR"},
        {100, UnsupportedReason::NotExecutable, 4, "NEG"},
        {262, UnsupportedReason::NoTranslation, 5, "DHOUR"},
        {262, UnsupportedReason::NoTranslation, 6, "PID"},
        {5, UnsupportedReason::OperandKind, 7, "AND"},
        // The listing shows ORB on MOV's line, an empty line for the damaged token, and the stray D7 at
        // the start of the line of the LD after it.
        {120, UnsupportedReason::Interrupted, 8, "MOV"},
        {0, UnsupportedReason::UnrecognisedToken, 9, ""},
        {0, UnsupportedReason::StrayOperand, 11, ""},
        {0, UnsupportedReason::UnrecognisedToken, 12, "FORP"},
    };
    ASSERT_EQ(t.report.unsupported.size(), std::size(expected));
    EXPECT_EQ(t.image->unsupportedCount, static_cast<std::int32_t>(std::size(expected)));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& got = t.report.unsupported[i];
        EXPECT_EQ(got.classCode, expected[i].classCode) << i;
        EXPECT_EQ(got.reason, expected[i].reason) << i;
        EXPECT_EQ(got.listingLine, expected[i].line) << i;
        EXPECT_EQ(got.mnemonic, expected[i].mnemonic) << i;
    }
}

// A caller that has listed the program already hands its listing over; the report then takes its lines from
// that listing and does not walk the program again.
TEST(TranslateReport, TakesItsLinesFromTheCallersListing) {
    const auto buffer = bufferFromSource("LD X0\nSFTR X0 M0 K16 K1\nNEG D0\nEND");
    Translated own;
    translateInto(own, buffer);
    const progfile::ProgramListing listing = progfile::listProgram(buffer);
    const auto image = std::make_unique<CodeImage>();
    const plc::PlcParameterBlock block = plc::fillParameterBlock(plc::defaultPositions());
    TranslationReport given;
    translateProgram(buffer, block, *image, &given, &listing);
    ASSERT_EQ(given.unsupported.size(), 2u);
    ASSERT_EQ(own.report.unsupported.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(given.unsupported[i].listingLine, own.report.unsupported[i].listingLine) << i;
        EXPECT_EQ(given.unsupported[i].mnemonic, own.report.unsupported[i].mnemonic) << i;
    }

    progfile::ProgramListing oneLine;
    oneLine.lineStarts = {progfile::kTokenStreamOffset};
    TranslationReport fromOneLine;
    translateProgram(buffer, block, *image, &fromOneLine, &oneLine);
    ASSERT_EQ(fromOneLine.unsupported.size(), 2u);
    EXPECT_EQ(fromOneLine.unsupported[1].listingLine, 1);
    EXPECT_EQ(fromOneLine.unsupported[1].mnemonic, "");
}

TEST(TranslateReport, ListsUpToItsLimitWhileTheCountStaysExact) {
    std::string source;
    for (std::size_t i = 0; i <= kMaxListedUnsupported; ++i) source += "WDT\n";
    const Translated t = translateSource(source + "END");
    EXPECT_EQ(t.image->unsupportedCount, static_cast<std::int32_t>(kMaxListedUnsupported + 1));
    EXPECT_EQ(t.report.unsupported.size(), kMaxListedUnsupported);
    EXPECT_EQ(t.report.unsupported.back().listingLine, static_cast<std::int32_t>(kMaxListedUnsupported));
}

}  // namespace
}  // namespace codegen
