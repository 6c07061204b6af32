// Every golden program and example against its expected files (see support/golden_case.h). A mismatch is a
// failure, never a rewrite: after a deliberate change, rebase with the rebase-goldens target and review
// the diff.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/golden_case.h"
#include "support/program_source.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRebaseHint =
    "after a deliberate change: cmake --build --preset default --target rebase-goldens, then review the diff";

// One case: a program source of tests/golden or examples, named after it.
struct GoldenParam {
    wpgtest::GoldenFolder folder;
    fs::path source;
};

void PrintTo(const GoldenParam& param, std::ostream* os) { *os << param.source.filename().string(); }

std::vector<GoldenParam> casesIn(std::size_t folderIndex) {
    const wpgtest::GoldenFolder folder = wpgtest::goldenFolders(PLCBURN_SOURCE_DIR).at(folderIndex);
    std::vector<GoldenParam> cases;
    for (const auto& source : wpgtest::goldenSources(folder)) cases.push_back({folder, source});
    return cases;
}

std::string caseName(const testing::TestParamInfo<GoldenParam>& info) {
    std::string name = info.param.source.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

void expectMatches(const GoldenParam& param) {
    const wpgtest::GoldenCase golden = wpgtest::goldenCase(param.folder, param.source);
    EXPECT_TRUE(golden.ok()) << golden.error;
    for (const auto& file : golden.files) {
        EXPECT_TRUE(fs::exists(file.path)) << file.path << " is missing; " << kRebaseHint;
        if (fs::exists(file.path)) {
            EXPECT_EQ(file.text, wpgtest::readText(file.path)) << file.path << " differs; " << kRebaseHint;
        }
    }
}

class GoldenProgram : public testing::TestWithParam<GoldenParam> {};

TEST_P(GoldenProgram, GivesItsExpectedListingImageAndReport) { expectMatches(GetParam()); }

INSTANTIATE_TEST_SUITE_P(, GoldenProgram, testing::ValuesIn(casesIn(0)), caseName);

class Example : public testing::TestWithParam<GoldenParam> {};

TEST_P(Example, GivesItsExpectedListingAndImage) { expectMatches(GetParam()); }

// The bundled examples are what a user burns first: each must translate without a refusal and without an
// instruction the PLC cannot run, and the checked-in *.wpg must be a fresh compile of its source.
TEST_P(Example, TranslatesCleanlyAndMatchesItsSource) {
    const fs::path& source = GetParam().source;
    const wpgtest::GoldenCase golden = wpgtest::goldenCase(GetParam().folder, source);
    ASSERT_TRUE(golden.ok()) << golden.error;
    const std::string& items = golden.files.at(1).text;
    EXPECT_TRUE(items.find("\ncount ") != std::string::npos && items.ends_with(" unsupported 0\n")) << items;

    auto binary = source;
    binary.replace_extension(".wpg");
    EXPECT_EQ(wpgtest::compileSource(wpgtest::readText(source)).bytes, wpgtest::readFile(binary))
        << binary << " is stale: rebuild it with wpgc";
}

INSTANTIATE_TEST_SUITE_P(, Example, testing::ValuesIn(casesIn(1)), caseName);

}  // namespace
