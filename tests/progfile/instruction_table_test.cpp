/*
 * Tests that the instruction table, the decoder and the listing agree with each other. Each row is
 * built into its token by tokenFor and given a header by bufferOf, so the token stands at the
 * start of the token stream. It is then decoded and listed, and the listed text is compared with
 * what nameText makes of the row's name. Further tests check the table on its own: no two rows
 * name one token, and rows sharing a class agree on the operand count, with one exempt class. An
 * LD token is placed in front of each operand byte sequence so that the operand decodes as the
 * second token and is listed on LD's line.
 */
#include "progfile/instruction_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "progfile/decoder.h"
#include "progfile/listing.h"
#include "progfile/operand_table.h"
#include "support/program_source.h"

namespace progfile {
namespace {

// The token bytes that a row names; `length4` picks the 4-byte form of a Basic34 row.
std::vector<std::uint8_t> tokenFor(const InstructionRow& row, bool length4, std::uint8_t anyByte) {
    // Splits the 16-bit row value little-endian; value 0x0209 gives lo 0x09 and hi 0x02. In every
    // form the first and last bytes equal the token's length, and byte 1 is the row's code.
    const auto lo = static_cast<std::uint8_t>(row.value);
    const auto hi = static_cast<std::uint8_t>(row.value >> 8);
    switch (row.form) {
        case Form::Basic3: return {3, row.code, 3};
        // A Basic34 row has a 3-byte and a 4-byte form. The row does not fix the 4-byte form's
        // third byte, so the caller supplies any value.
        case Form::Basic34: return length4 ? std::vector<std::uint8_t>{4, row.code, anyByte, 4}
                                           : std::vector<std::uint8_t>{3, row.code, 3};
        case Form::Basic4: return {4, row.code, lo, 4};
        // Only Compare6 carries row.fifth, so two Compare6 rows with equal code and value are told
        // apart by it.
        case Form::Compare6: return {6, row.code, lo, hi, row.fifth, 6};
        case Form::Plain5: return {5, row.code, lo, hi, 5};
        // As in Basic34's long form, the sixth form's extra byte is not part of the row and takes
        // the caller's anyByte.
        case Form::P6: return {6, row.code, lo, hi, anyByte, 6};
    }
    return {};
}

// withHeader puts the tokens after a program header, which is where the decoder and the listing
// begin reading.
ProgramBuffer bufferOf(const std::vector<std::uint8_t>& tokens) {
    const auto file = wpgtest::withHeader(tokens);
    ProgramBuffer buffer;
    buffer.assign(file.data(), file.size());
    return buffer;
}

// Text for failure messages, so a failing assertion names the row it came from.
std::string describe(const InstructionRow& row) {
    return std::string(row.name) + " (code " + std::to_string(row.code) + ", value " + std::to_string(row.value) + ")";
}

// Every row, built into a token, must come back as itself from the decoder and the listing.
TEST(InstructionTable, EveryRowRoundTripsThroughDecoderAndListing) {
    for (const auto& row : kInstructionRows) {
        // Basic34 rows run twice: v 0 builds the 3-byte token and v 1 the 4-byte one, with 0x5D as
        // the free byte.
        const int variants = row.form == Form::Basic34 ? 2 : 1;
        for (int v = 0; v < variants; ++v) {
            const auto token = tokenFor(row, v == 1, 0x5D);
            const ProgramBuffer buffer = bufferOf(token);

            Decoder decoder(buffer);
            // Sentinels: classCode and operandCount start at -1 and the operand kind at 99, so the
            // checks below can see which fields the decoder wrote.
            decoder.token = {-1, -1, {-1, 99}};
            ASSERT_TRUE(decoder.decodeNextToken()) << describe(row);
            // Listing-only rows make the decoder report no effect and leave classCode at its -1
            // sentinel; only the listing names them.
            if (row.classCode == kListingOnly) {
                EXPECT_EQ(decoder.effect, TokenEffect::Nothing) << describe(row);
                EXPECT_EQ(decoder.token.classCode, -1) << describe(row);
            } else {
                EXPECT_EQ(decoder.token.classCode, row.classCode) << describe(row);
                EXPECT_EQ(decoder.token.operandCount, row.operands) << describe(row);
                EXPECT_EQ(decoder.token.operand.kind, 99) << "an instruction leaves the operand: " << describe(row);
            }

            std::string scratch;
            // END lists as "END  " with no line break. Other rows with operands leave their line
            // open, because no operand token follows in this stream. Rows without operands close
            // the line with CRLF.
            std::string expected = row.classCode == kEndClass ? "END  " : std::string(nameText(row.name, scratch));
            if (row.operands == 0 && row.classCode != kEndClass) expected += "\r\n";
            EXPECT_EQ(buildListing(buffer), expected) << describe(row);
        }
    }
}

TEST(InstructionTable, NoTwoRowsNameTheSameToken) {
    // The key includes fifth, so Compare6 rows that differ only in their fifth byte count as
    // distinct tokens.
    std::set<std::tuple<std::uint8_t, Form, std::uint16_t, std::uint8_t>> seen;
    for (const auto& row : kInstructionRows)
        EXPECT_TRUE(seen.emplace(row.code, row.form, row.value, row.fifth).second) << describe(row);
}

TEST(InstructionTable, RowsSharingAClassAgreeOnTheOperandCount) {
    // Class 262 is skipped in the comparison, because its rows carry 3 and 4 operands.
    constexpr std::uint16_t kPidAndDhour = 262;  // PID has 4 operands, DHOUR 3, one class
    std::map<std::uint16_t, std::uint8_t> operands;
    for (const auto& row : kInstructionRows) {
        if (row.classCode == kListingOnly) continue;
        // emplace keeps the first row's count for a class, so each later row of that class is
        // compared against the first one seen.
        const auto [it, fresh] = operands.emplace(row.classCode, row.operands);
        if (row.classCode != kPidAndDhour) {
            EXPECT_EQ(it->second, row.operands) << describe(row);
        }
    }
    // 514 classes with a translation slot, plus IRETP and SRETP, which have none.
    EXPECT_EQ(operands.size(), 516u) << "distinct class codes the decoder yields";
}

TEST(InstructionTable, KeepsTheDeliberateOddities) {
    // Finds the row in the code's group that has the given form and value, or nullptr when none
    // matches.
    const auto classOf = [](std::uint8_t code, Form form, std::uint16_t value) -> const InstructionRow* {
        for (const auto& row : instructionGroup(code))
            if (row.form == form && row.value == value) return &row;
        return nullptr;
    };
    // The P6 row with code 72 and value 0x0209 carries class 505 and no class of its own.
    EXPECT_EQ(classOf(72, Form::P6, 0x0209)->classCode, 505) << "BKCOM>P keeps the plain class";
    EXPECT_EQ(classOf(72, Form::P6, 0x0309)->name, "BKCOM>=") << "the P form keeps the plain name";
    EXPECT_EQ(classOf(72, Form::Plain5, 0x110F)->name, "DBKCOM>=");
    EXPECT_EQ(classOf(94, Form::Plain5, 0x0709)->classCode, 262) << "PID shares DHOUR's class";
    EXPECT_EQ(classOf(93, Form::Plain5, 0x0D0D)->classCode, 262);
    EXPECT_EQ(classOf(89, Form::P6, 0x1507)->name, "HEXP");
}

struct NameTextCase {
    std::string_view name;
    std::string_view text;
};

// nameText pads a name to five characters, or adds one space when the name already has five or
// more. The exceptions in these cases are CRC, RS2 and SER, which get one space, and RORP and
// FLTP, which get two.
TEST(NameText, PadsToFiveOrAddsOneSpaceWithFiveExceptions) {
    const NameTextCase cases[] = {
        {"LD", "LD   "},       {"FEND", "FEND "},   {"DMOV", "DMOV "},       {"BKCOM<>", "BKCOM<> "},
        {"DLOG10P", "DLOG10P "}, {"CRC", "CRC "},  {"RS2", "RS2 "},         {"SER", "SER "},
        {"RORP", "RORP  "},    {"FLTP", "FLTP  "}, {"CMP", "CMP  "},        {"$+", "$+   "},
    };
    // One scratch string serves every call; each returned text is compared before the next call
    // reuses it.
    std::string scratch;
    for (const auto& c : cases) EXPECT_EQ(nameText(c.name, scratch), c.text) << c.name;
}

// Every operand code byte at every token length: what the decoder sets and what the listing writes.
struct OperandCase {
    const char* hex;
    std::uint16_t kind;  // 0: the decoder sets nothing
    std::int32_t value;
    const char* listed;  // "" when the listing writes nothing
};

TEST(OperandTable, DecoderKindsAndListingTexts) {
    // The cases show the following. X and Y list in octal (63 as X77, 255 as Y377). A 6-byte R
    // with value 16 and fifth byte 1 lists as R65552 (1 × 65536 + 16). A 7-byte K of FE FF FF FF
    // reads as -2. H lists in lowercase hex. T256 and C300 in 5-byte tokens set nothing in the
    // decoder but still list. Modifiers list without trailing spaces, as they join the operand
    // after them.
    const OperandCase cases[] = {
        {"04 90 07 04", kind::M, 7, "M7  "},           {"05 90 40 1F 05", kind::M, 8000, "M8000  "},
        {"04 98 03 04", kind::S, 3, "S3  "},           {"05 98 E8 03 05", kind::S, 1000, "S1000  "},
        {"04 9C 3F 04", kind::X, 63, "X77  "},         {"04 9D FF 04", kind::Y, 255, "Y377  "},
        {"05 9C 00 01 05", 0, 0, ""},                  {"04 A8 05 04", kind::D, 5, "D5  "},
        {"05 A8 00 20 05", kind::D, 8192, "D8192  "},  {"04 AF 01 04", kind::R, 1, "R1  "},
        {"05 AF 10 27 05", kind::R, 10000, "R10000  "}, {"06 AF 10 00 01 06", kind::R, 16, "R65552  "},
        {"04 C2 0A 04", kind::T, 10, "T10  "},         {"05 C2 00 01 05", 0, 0, "T256  "},
        {"04 C5 C8 04", kind::C, 200, "C200  "},       {"05 C5 2C 01 05", 0, 0, "C300  "},
        {"04 CC 01 04", kind::Z, 1, "Z1  "},           {"04 CD 02 04", kind::V, 2, "V2  "},
        {"04 D0 03 04", kind::P, 3, "P3  "},           {"04 D1 04 04", kind::I, 4, "I4  "},
        {"04 D2 05 04", kind::N, 5, "N5  "},           {"04 E8 FF 04", kind::K, 255, "K255  "},
        {"05 E9 FF FF 05", kind::K, 65535, "K65535  "}, {"06 E8 A0 86 01 06", kind::K32, 100000, "K100000  "},
        {"07 E9 FE FF FF FF 07", kind::K32, -2, "K-2  "}, {"04 EA FF 04", kind::H, 255, "Hff  "},
        {"05 EB FF 00 05", kind::H, 255, "Hff  "},     {"06 EA 34 12 05 06", kind::H32, 0x51234, "H51234  "},
        {"07 EB FF FF FF FF 07", kind::H32, -1, "Hffffffff  "},
        {"04 F0 01 04", kind::IndexZ, 1, "Z1"},        {"04 F1 04 04", kind::DigitCount, 4, "K4"},
        {"04 F4 00 04", kind::IndexV, 0, "V0"},        {"05 F1 04 00 05", 0, 0, ""},
        {"05 9D 00 00 05", 0, 0, ""},                  {"06 A8 00 00 00 06", 0, 0, ""},
        {"04 FF 00 04", 0, 0, ""},                     {"03 A8 03", 0, 0, ""},
    };
    for (const auto& c : cases) {
        // LD first so that the listing has a line open for the operand.
        auto tokens = wpgtest::hexBytes("04 00 00 04");
        const auto operand = wpgtest::hexBytes(c.hex);
        tokens.insert(tokens.end(), operand.begin(), operand.end());
        const ProgramBuffer buffer = bufferOf(tokens);

        Decoder decoder(buffer);
        // The first call consumes LD and the second the operand; the return values are not
        // checked, only the decoder's state afterward.
        decoder.decodeNextToken();
        decoder.decodeNextToken();
        if (c.kind == 0) {
            EXPECT_EQ(decoder.effect, TokenEffect::Nothing) << c.hex;
        } else {
            EXPECT_EQ(decoder.token.operand.kind, c.kind) << c.hex;
            EXPECT_EQ(decoder.token.operand.value, c.value) << c.hex;
        }
        // Drops "LD   ", the five characters of LD's name text, leaving only what the operand
        // added.
        std::string listed = buildListing(buffer).substr(5);
        // Any trailing CRLF is removed, so each case compares the operand's text alone.
        if (listed.ends_with("\r\n")) listed.resize(listed.size() - 2);
        EXPECT_EQ(listed, c.listed) << c.hex;
    }
}

}  // namespace
}  // namespace progfile
