/*
 * Checks listingLinesAt and listedNameAt against the listing builder. The first test compiles each
 * program (two hand-written sources plus every .wpgsrc in the golden and examples directories). It
 * walks the token stream with readToken to collect every token start and the file end. It then
 * expects listingLinesAt to give each offset the line found by listing only the bytes before that
 * offset. The second test steps token by token through one program and checks which positions name
 * an instruction.
 */
#include "codegen/listing_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "progfile/listing.h"
#include "progfile/token_reader.h"
#include "support/temp_dir.h"
#include "translate_support.h"

namespace codegen {
namespace {

namespace fs = std::filesystem;
using wpgtest::readText;
using testing_support::bufferOf;

// The line the listing is on when it reaches `offset`: the listing of the bytes before it, plus one.
std::int32_t lineByPrefix(const std::vector<std::uint8_t>& file, std::int32_t offset) {
    const std::vector<std::uint8_t> prefix(file.begin(), file.begin() + offset);
    const std::string listing = progfile::buildListing(bufferOf(prefix));
    std::int32_t breaks = 0;
    for (std::size_t at = listing.find("\r\n"); at != std::string::npos; at = listing.find("\r\n", at + 2)) ++breaks;
    return breaks + 1;
}

std::vector<std::string> programs() {
    // These sources put filler, raw bytes, placeholders and bare operands between instructions, so
    // offsets land on tokens that take no line of their own.
    std::vector<std::string> sources = {
        "D5\nLD X0\n_\nD6\nfill 3\nraw 03 00 05\nMOV K1\nORB\nraw 09 01 02 03 04 05 06 07 09\nD7\nOUT T256/5\nEND\nLD X0",
        "raw 03 00 05\nraw 03 00 05\nLD X0\nFORP K1\nNEXTP\nMOV K1 ~K4 Y10\nLD X0 X1 X2\nraw 00 FF\n_\nORB",
    };
    for (const fs::path& dir : {fs::path(PLCBURN_GOLDEN_DIR), fs::path(PLCBURN_SOURCE_DIR) / "examples"})
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".wpgsrc") sources.push_back(readText(entry.path()));
    return sources;
}

TEST(ListingLines, AgreeWithTheListingAtEveryTokenStart) {
    for (const auto& source : programs()) {
        const auto compiled = wpgtest::compileSource(source);
        ASSERT_TRUE(compiled.ok()) << compiled.error;
        const auto buffer = bufferOf(compiled.bytes);

        std::vector<std::int32_t> offsets;
        // readToken moves position past one token, so each pushed offset is a token start; the
        // loop stops at the file size.
        for (std::int32_t position = progfile::kTokenStreamOffset; position < buffer.fileSize;) {
            offsets.push_back(position);
            progfile::readToken(buffer, position);
        }
        // The end of the file is checked too, as the line after the last token.
        offsets.push_back(buffer.fileSize);
        const auto lines = listingLinesAt(buffer, offsets);
        ASSERT_EQ(lines.size(), offsets.size());
        for (std::size_t i = 0; i < offsets.size(); ++i)
            EXPECT_EQ(lines[i], lineByPrefix(compiled.bytes, offsets[i])) << "offset " << offsets[i] << " of\n"
                                                                          << source;
    }
}

TEST(ListingLines, NameTheInstructionTheListingShows) {
    const auto buffer = testing_support::bufferFromSource("fill 2\nBKCOM>P D0 D1 K2 M0\nFORP K1\nD5\n_\nEND");
    const std::int32_t start = progfile::kTokenStreamOffset;
    EXPECT_EQ(listedNameAt(buffer, start), "BKCOM>P") << "filler before the token is passed over";
    // Steps over the filler that fill 2 puts ahead of BKCOM>P; the next read passes the
    // instruction and the loop passes its four operands, leaving FORP.
    std::int32_t position = start + 2;
    progfile::readToken(buffer, position);
    for (int i = 0; i < 4; ++i) progfile::readToken(buffer, position);
    EXPECT_EQ(listedNameAt(buffer, position), "FORP");
    progfile::readToken(buffer, position);
    progfile::readToken(buffer, position);
    // After FORP and K1, position is on the bare D5.
    EXPECT_EQ(listedNameAt(buffer, position), "") << "an operand";
    progfile::readToken(buffer, position);
    EXPECT_EQ(listedNameAt(buffer, position), "") << "a placeholder";
    EXPECT_EQ(listedNameAt(buffer, buffer.fileSize), "");
}

}  // namespace
}  // namespace codegen
