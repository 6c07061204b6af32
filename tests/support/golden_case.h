// Golden programs: a readable program source (*.wpgsrc) beside the files that say what it must give. The
// golden test compares, and the rebase tool (rebase-goldens) rewrites, exactly the files listed here, so the
// two can never disagree about what a case holds.
//
//   NAME.listing  the instruction listing, byte for byte (CR LF line breaks, nothing after "END  ")
//   NAME.items    the code image as `plcburn translate --items` prints it; empty when the program is refused
//   NAME.report   the refusal and every instruction without a translation, by its listing line (tests/golden
//                 only: the examples must translate cleanly)
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wpgtest {

// A folder of golden programs and whether its cases carry a report.
struct GoldenFolder {
    std::filesystem::path path;
    bool withReport;
};

// tests/golden and examples, below the source tree at `sourceDir`.
std::vector<GoldenFolder> goldenFolders(const std::filesystem::path& sourceDir);

// The program sources of a folder, sorted by name.
std::vector<std::filesystem::path> goldenSources(const GoldenFolder& folder);

struct ExpectedFile {
    std::filesystem::path path;
    std::string text;
};

struct GoldenCase {
    std::string error;  // the source's mistake ("line N: ..."); the files are then empty
    std::vector<ExpectedFile> files;
    bool ok() const { return error.empty(); }
};

// What the program source at `source` gives, as the files beside it must hold it: listed with the checker,
// translated with the set-up of a first start (the defaults `plcburn translate` uses without --settings).
GoldenCase goldenCase(const GoldenFolder& folder, const std::filesystem::path& source);

// How a rebase names the change it made to one file.
enum class Rewrite { Unchanged, Changed, Created };

// Writes the file when its text differs from what is on disk.
Rewrite rewrite(const ExpectedFile& file);

}  // namespace wpgtest
