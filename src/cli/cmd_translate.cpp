// plcburn translate FILE [options]: the code image that a write would send, with the PLC set-up from the
// same settings file. It refuses exactly what a write refuses.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/image_digest.h"
#include "cli/json_object.h"
#include "cli/offline_session.h"
#include "cli/print.h"
#include "cli/program_file_reason.h"
#include "cli/serial_session.h"
#include "cli/settings_option.h"
#include "cli/translation_lines.h"
#include "codegen/code_image.h"
#include "codegen/items_text.h"
#include "common/utf8_path.h"
#include "host/output_file.h"
#include "plc/models.h"

namespace cli {

namespace {

int runTranslate(std::span<const std::string_view> args, const CommandIo& io);

// An empty settingsPath or model means no choice was given on the command line; an empty output
// means no image file is written.
struct Options {
    std::optional<std::string> settingsPath;
    std::optional<std::string> output;
    std::optional<int> model;
    // items and json both write to stdout in different forms, so runTranslate refuses the pair.
    bool items = false;
    bool json = false;
    Verbosity verbosity = Verbosity::Normal;
};

// clang-format off
constexpr std::array kOptions{
    settingsOption<Options>(),
    modelOption<Options>(),
    OptionRow<Options>{"--items", "", "", "one line per image item: <index> <code> <arg>",
        [](Options& o, std::string_view, std::string&) { o.items = true; return true; }},
    jsonOption<Options>("one JSON object: outcome, figures and the image's SHA-256"),
    OptionRow<Options>{"--output", "-o", "IMAGE", "write the image as a write sends it (never over an input)",
        [](Options& o, std::string_view v, std::string&) { o.output = std::string(v); return true; }},
    quietOption<Options>("no summary: only the items, the JSON, the image file and the errors"),
    verboseOption<Options>("also name the settings used and the image's SHA-256"),
};
// clang-format on
constexpr auto kOptionInfos = infosOf(kOptions);
// A duplicate option name fails the build instead of one row shadowing another.
static_assert(namesAreUnique(kOptionInfos));

const Command kTranslate{.name = "translate",
                         .usage = "FILE [options]",
                         .summary =
                             "translate a program into the PLC's code image (exit 3: instructions without "
                             "translation)",
                         .run = runTranslate,
                         .options = kOptionInfos,
                         .operands = ValueKind::Program};

// Only the last component of the path is printed. Each item is 4 bytes, so an image of 10 items
// prints "items: 10 (40 bytes)". The model reads "(no selection)" when modelAt finds no row for
// the selected position.
void printSummary(std::FILE* out, std::string_view file, const session::Session& session) {
    const std::string name = common::utf8FromPath(common::pathFromUtf8(file).filename());
    const int model = session.selections().positions.model;
    const plc::PlcModel* row = plc::modelAt(model);
    const std::string_view modelText = row != nullptr ? row->listText : std::string_view("(no selection)");
    const codegen::CodeImage& image = session.codeImage();
    printFormatted(out, "file: %s\nmodel: %.*s\nitems: %d (%d bytes)\nunsupported: %d\n", name.c_str(),
                   static_cast<int>(modelText.size()), modelText.data(), image.count, image.count * 4,
                   image.unsupportedCount);
}

// What -v adds: where the set-up came from and the image's fingerprint.
void printSetup(std::FILE* err, const std::optional<std::string>& settingsPath, session::SettingsStore& store,
                const session::Session& session) {
    // Both lines go to stderr, so stdout keeps only the summary, the items or the JSON.
    printFormatted(err, "plcburn: %s\n", settingsSource(settingsPath, store).c_str());
    printFormatted(err, "plcburn: image sha256 %s\n", imageSha256(session.codeImage()).c_str());
}

// Written only when the image may be burnt, through a temporary file, never over an input.
int writeImage(std::string_view path, const std::vector<std::string>& inputs, const codegen::CodeImage& image,
               std::FILE* err) {
    // open is given the input paths; per the --output help it never writes over one of them.
    host::OutputFile output;
    std::string error;
    if (output.open(std::string(path), inputs, error)) {
        const auto bytes = codegen::imageBytes(image);
        std::fwrite(bytes.data(), 1, bytes.size(), output.stream());
        // commit turns the written stream into the file at path; when open or commit fails, error
        // holds the reason printed below.
        if (output.commit(error)) return kExitOk;
    }
    printFormatted(err, "plcburn translate: %s\n", error.c_str());
    return kExitOutput;
}

int runTranslate(std::span<const std::string_view> args, const CommandIo& io) {
    Options options;
    std::vector<std::string_view> files;
    std::string error;
    if (!parseOptions(args, kOptions, options, files, error) || !expectOperands(files, 1, "program FILE", error))
        return usageError(kTranslate, io, error);
    // Checked before the settings are read, so a conflicting pair of options never touches the
    // file.
    if (options.items && options.json) return usageError(kTranslate, io, "give --items or --json, not both");
    const std::string file(files[0]);

    int settingsStatus = kExitOk;
    const auto store = settingsStore(options.settingsPath, kTranslate.name, io.err, settingsStatus);
    if (!store) return settingsStatus;
    OfflineSession session(*store, io.err);
    // Given --model, this model replaces the one from the settings for this session.
    if (options.model) session->overrideModel(*options.model);
    session->setPathText(file);

    // prepareDownload is the step a write takes, so translate refuses exactly what a write
    // refuses; Ready and Unsupported both leave an image in the session.
    const session::WriteResult result = session->prepareDownload();
    int status = kExitOk;
    if (result != session::WriteResult::Ready && result != session::WriteResult::Unsupported) {
        printRefusalLine(io.err, *session);
        // The file-specific reason is added only when the file itself was refused, not the set-up
        // or the model.
        if (result == session::WriteResult::FileRefused) printFileRefusal(io.err, file, *session);
        status = kExitRefused;
    } else {
        if (options.items) print(io.out, codegen::itemsText(session->codeImage()));
        // The summary shows only when neither --items nor --json was given and --quiet was not.
        if (!options.items && !options.json && options.verbosity != Verbosity::Quiet)
            printSummary(io.out, file, *session);
        if (options.verbosity == Verbosity::Verbose) printSetup(io.err, options.settingsPath, *store, *session);
        // An image with untranslated instructions is listed and summarised but never written to
        // --output; the exit status is 3.
        if (result == session::WriteResult::Unsupported) {
            printUnsupportedLines(io.err, *session);
            status = kExitUnsupported;
        } else if (options.output) {
            std::vector<std::string> inputs = {file};
            // The settings file is an input too, so the image can never overwrite it either.
            if (options.settingsPath) inputs.push_back(*options.settingsPath);
            status = writeImage(*options.output, inputs, session->codeImage(), io.err);
        }
    }
    if (options.json) {
        const codegen::CodeImage& image = session->codeImage();
        // translated holds for every status but a refusal, including 3 and an output failure (5).
        // For example, 3 items with status 3 give items 3 and image_bytes 12, while a refusal
        // reports zeros and no sha256.
        const bool translated = status != kExitRefused;
        JsonObject json;
        json.add("file", file)
            .add("outcome", status == kExitOk ? std::string_view("ready") : statusName(status))
            .add("exit_status", std::int64_t{status})
            .add("items", std::int64_t{translated ? image.count : 0})
            .add("image_bytes", std::int64_t{translated ? image.count * 4 : 0})
            .add("unsupported", std::int64_t{translated ? image.unsupportedCount : 0});
        if (translated) json.add("sha256", imageSha256(image));
        printFormatted(io.out, "%s\n", json.text().c_str());
    }
    return status;
}

}  // namespace

const Command& translateCommand() { return kTranslate; }

}  // namespace cli
