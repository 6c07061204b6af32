// Whole programs against their expected listings in tests/golden. After a deliberate change of the
// listing, run with PLCBURN_REBASE_GOLDEN=1 to rewrite the expected files, then review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "progfile/listing.h"
#include "support/program_source.h"
#include "support/temp_dir.h"

namespace progfile {
namespace {

namespace fs = std::filesystem;
using wpgtest::readText;

std::vector<fs::path> goldenSources() {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(PLCBURN_GOLDEN_DIR))
        if (entry.path().extension() == ".wpgsrc") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    return sources;
}

TEST(GoldenListing, EveryProgramListsAsRecorded) {
    const bool rebase = std::getenv("PLCBURN_REBASE_GOLDEN") != nullptr;
    const auto sources = goldenSources();
    ASSERT_FALSE(sources.empty());
    for (const auto& source : sources) {
        const auto compiled = wpgtest::compileSource(readText(source));
        ASSERT_TRUE(compiled.ok()) << source << ": " << compiled.error;
        ProgramBuffer buffer;
        buffer.assign(compiled.bytes.data(), compiled.bytes.size());
        const std::string listing = buildListing(buffer);

        auto expectedPath = source;
        expectedPath.replace_extension(".listing");
        if (rebase) {
            std::ofstream(expectedPath, std::ios::binary) << listing;
            continue;
        }
        ASSERT_TRUE(fs::exists(expectedPath)) << expectedPath << " missing; run with PLCBURN_REBASE_GOLDEN=1";
        EXPECT_EQ(listing, readText(expectedPath)) << source;
    }
}

// The example programs are made from their sources; the checked-in bytes must match a fresh compile.
TEST(Examples, MatchTheirSources) {
    const fs::path examples = fs::path(PLCBURN_SOURCE_DIR) / "examples";
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".wpgsrc") continue;
        auto binary = entry.path();
        binary.replace_extension(".wpg");
        const auto compiled = wpgtest::compileSource(readText(entry.path()));
        ASSERT_TRUE(compiled.ok()) << entry.path() << ": " << compiled.error;
        EXPECT_EQ(compiled.bytes, wpgtest::readFile(binary)) << binary << " is stale: rebuild it with wpgc";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace progfile
