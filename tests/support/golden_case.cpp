/*
 * Builds golden cases. Each case compiles a .wpgsrc source, lists it with the checker and
 * translates it with the first-start positions. The listing, the image's items and, for folders
 * with reports, a translation report become expected files beside the source. goldenFolders and
 * goldenSources pick the cases, goldenCase works out their files, and rewrite puts them on disk
 * only when their text changed.
 */
#include "support/golden_case.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "codegen/items_text.h"
#include "codegen/messages.h"
#include "codegen/translate.h"
#include "plc/parameter_block.h"
#include "progfile/program_check.h"
#include "support/program_source.h"
#include "support/recording_messages.h"
#include "support/temp_dir.h"

namespace wpgtest {

namespace {

namespace fs = std::filesystem;

// How the report names each refusal and reason: a table, so that a new enumerator without a row shows.
template <typename Enum>
struct Named {
    Enum value;
    std::string_view text;
};

// Searched by value, so row order does not matter; an enumerator without a row prints "(unnamed)"
// in the report.
constexpr Named<codegen::Refusal> kRefusals[] = {
    {codegen::Refusal::None, "none"},
    {codegen::Refusal::HeaderRejected, "header rejected"},
    {codegen::Refusal::TooManyEntries, "more than 12 entries"},
    {codegen::Refusal::ImageFull, "more items than the image holds"},
    {codegen::Refusal::NoEnd, "no END"},
};

// Linear search; N is deduced from the array passed in.
template <typename Enum, std::size_t N>
std::string_view textOf(const Named<Enum> (&table)[N], Enum value) {
    for (const auto& row : table)
        if (row.value == value) return row.text;
    return "(unnamed)";
}

std::string lineText(std::int32_t line, std::string_view mnemonic, std::string_view what) {
    std::string text = "line " + std::to_string(line) + ": ";
    if (!mnemonic.empty()) text.append(mnemonic).append(": ");
    return text.append(what);
}

// A refusalLine of 0 or less adds no line. The count is passed in because the image is only read
// when the translation produced items.
std::string reportText(const codegen::TranslationReport& report, std::int32_t unsupportedCount) {
    std::string text = "refusal: ";
    text += textOf(kRefusals, report.refusal);
    if (report.refusalLine > 0) text += ", " + lineText(report.refusalLine, report.refusalMnemonic, codegen::kRefusedHere);
    text += "\nunsupported: " + std::to_string(unsupportedCount) + "\n";
    for (const auto& entry : report.unsupported)
        text += lineText(entry.listingLine, entry.mnemonic, codegen::unsupportedReasonText(entry.reason)) + "\n";
    return text;
}

// Copied because replace_extension changes the path in place: dir/a.wpgsrc gives dir/a.listing.
fs::path beside(const fs::path& source, const char* extension) {
    fs::path path = source;
    return path.replace_extension(extension);
}

}  // namespace

std::vector<GoldenFolder> goldenFolders(const fs::path& sourceDir) {
    // Only tests/golden carries reports.
    return {{sourceDir / "tests" / "golden", true}, {sourceDir / "examples", false}};
}

std::vector<fs::path> goldenSources(const GoldenFolder& folder) {
    std::vector<fs::path> sources;
    // Only the folder's own entries, not subfolders; the sort makes the order independent of
    // directory iteration.
    for (const auto& entry : fs::directory_iterator(folder.path))
        if (entry.path().extension() == ".wpgsrc") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    return sources;
}

GoldenCase goldenCase(const GoldenFolder& folder, const fs::path& source) {
    const CompileResult compiled = compileSource(readText(source));
    // A mistake in the source gives its path and error and no files.
    if (!compiled.ok()) return {source.string() + ":" + compiled.error, {}};
    progfile::ProgramBuffer buffer;
    buffer.assign(compiled.bytes.data(), compiled.bytes.size());

    RecordingMessages messages;
    // The checker's messages are collected, not shown. The listing is passed to the translator so
    // that the report names listing lines.
    const progfile::ProgramListing listing = progfile::checkAndListProgramWithLines(buffer, messages);

    plc::ListPositions positions = plc::defaultPositions();
    // The defaults go through the same model rule as saved selections before the parameter block
    // is filled.
    plc::applyModelRule(positions);
    const auto image = std::make_unique<codegen::CodeImage>();
    codegen::TranslationReport report;
    // A count above 0 means the program translated; 0 or less means it was refused.
    const std::int32_t count =
        codegen::translateProgram(buffer, plc::fillParameterBlock(positions), *image, &report, &listing);

    GoldenCase golden;
    golden.files.push_back({beside(source, ".listing"), listing.text});
    golden.files.push_back({beside(source, ".items"), count > 0 ? codegen::itemsText(*image) : std::string()});
    if (folder.withReport)
        golden.files.push_back({beside(source, ".report"), reportText(report, count > 0 ? image->unsupportedCount : 0)});
    return golden;
}

Rewrite rewrite(const ExpectedFile& file) {
    const bool existed = fs::exists(file.path);
    // Equal text leaves the file untouched on disk.
    if (existed && readText(file.path) == file.text) return Rewrite::Unchanged;
    // Binary, so CR LF and GBK bytes are written exactly as held.
    std::ofstream(file.path, std::ios::binary) << file.text;
    return existed ? Rewrite::Changed : Rewrite::Created;
}

}  // namespace wpgtest
