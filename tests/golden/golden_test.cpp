// Every golden program and example against its expected files (see support/golden_case.h). A mismatch is a
// failure, never a rewrite: after a deliberate change, rebase with the rebase-goldens target and review
// the diff.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/golden_case.h"
#include "support/program_source.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRebaseHint =
    "after a deliberate change: cmake --build --preset default --target rebase-goldens, then review the diff";

void expectMatches(const wpgtest::GoldenFolder& folder) {
    const auto sources = wpgtest::goldenSources(folder);
    ASSERT_FALSE(sources.empty()) << folder.path;
    for (const auto& source : sources) {
        const wpgtest::GoldenCase golden = wpgtest::goldenCase(folder, source);
        ASSERT_TRUE(golden.ok()) << golden.error;
        for (const auto& file : golden.files) {
            ASSERT_TRUE(fs::exists(file.path)) << file.path << " is missing; " << kRebaseHint;
            EXPECT_EQ(file.text, wpgtest::readText(file.path)) << file.path << " differs; " << kRebaseHint;
        }
    }
}

TEST(GoldenPrograms, GiveTheirExpectedListingImageAndReport) {
    expectMatches(wpgtest::goldenFolders(PLCBURN_SOURCE_DIR).at(0));
}

TEST(Examples, GiveTheirExpectedListingAndImage) { expectMatches(wpgtest::goldenFolders(PLCBURN_SOURCE_DIR).at(1)); }

// The bundled examples are what a user burns first: each must translate without a refusal and without an
// instruction the PLC cannot run, and the checked-in *.wpg must be a fresh compile of its source.
TEST(Examples, TranslateCleanlyAndMatchTheirSources) {
    const auto examples = wpgtest::goldenFolders(PLCBURN_SOURCE_DIR).at(1);
    for (const auto& source : wpgtest::goldenSources(examples)) {
        const wpgtest::GoldenCase golden = wpgtest::goldenCase(examples, source);
        ASSERT_TRUE(golden.ok()) << golden.error;
        const std::string& items = golden.files.at(1).text;
        EXPECT_TRUE(items.find("\ncount ") != std::string::npos && items.ends_with(" unsupported 0\n"))
            << source << ":\n" << items;

        auto binary = source;
        binary.replace_extension(".wpg");
        EXPECT_EQ(wpgtest::compileSource(wpgtest::readText(source)).bytes, wpgtest::readFile(binary))
            << binary << " is stale: rebuild it with wpgc";
    }
}

}  // namespace
