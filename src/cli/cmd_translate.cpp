// plcburn translate FILE [--settings INI] [--model N] [--items] [-o IMAGE.bin]: the code image that a
// write would send, with the PLC set-up from a settings file (or a first start's defaults). It refuses
// exactly what a write refuses.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/image_digest.h"
#include "cli/json_object.h"
#include "cli/serial_session.h"
#include "cli/offline_session.h"
#include "cli/output_file.h"
#include "cli/settings_option.h"
#include "cli/translation_lines.h"
#include "codegen/code_image.h"
#include "codegen/items_text.h"
#include "plc/option_lists.h"

namespace cli {

namespace {

int runTranslate(std::span<const std::string_view> args, const CommandIo& io);

std::string optionHelp() {
    return "  --settings INI        the PLC set-up from a plc_sys.ini file (default: a first start's)\n"
           "  --model N             0 = 4 KiB page loader, 1 = 1 KiB page loader\n"
           "  --items               one line per image item: <index> <code> <arg>\n"
           "  --json                one JSON object: outcome, figures and the image's SHA-256\n"
           "  -o IMAGE.bin          write the image as a write sends it (not over an input)\n";
}

const Command kTranslate{"translate", "FILE [--settings INI] [--model N] [--items | --json] [-o IMAGE.bin]",
                         "translate a program into the PLC's code image (exit 3: instructions without "
                         "translation)",
                         runTranslate, optionHelp};

struct Options {
    std::string_view file;
    std::optional<std::string_view> settings;
    std::optional<std::string_view> output;
    std::optional<int> model;
    bool items = false;
    bool json = false;
};

std::optional<Options> parseOptions(std::span<const std::string_view> args) {
    Options options;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--items") {
            options.items = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--settings" || arg == "-o" || arg == "--model") {
            if (i + 1 >= args.size()) return std::nullopt;
            const std::string_view value = args[++i];
            if (arg == "--model") {
                options.model = parseModelPosition(value);
                if (!options.model) return std::nullopt;
            } else {
                (arg == "-o" ? options.output : options.settings) = value;
            }
        } else if (arg.starts_with("-") || haveFile) {
            return std::nullopt;
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    if (!haveFile || (options.items && options.json)) return std::nullopt;
    return options;
}

void printSummary(std::FILE* out, std::string_view file, const session::Session& session) {
    const std::string name = std::filesystem::path(std::string(file)).filename().string();
    const int model = session.selections().positions.model;
    const std::string_view modelText = model >= 0 && model < static_cast<int>(plc::kModelList.size())
                                           ? plc::kModelList[static_cast<std::size_t>(model)]
                                           : std::string_view("(no selection)");
    const codegen::CodeImage& image = session.codeImage();
    std::fprintf(out, "file: %s\nmodel: %.*s\nitems: %d (%d bytes)\nunsupported: %d\n", name.c_str(),
                 static_cast<int>(modelText.size()), modelText.data(), image.count, image.count * 4,
                 image.unsupportedCount);
}

// Written only when the image may be burnt, through a temporary file, never over an input.
int writeImage(std::string_view path, const std::vector<std::string>& inputs, const codegen::CodeImage& image,
               std::FILE* err) {
    OutputFile output;
    std::string error;
    if (output.open(std::string(path), inputs, error)) {
        const auto bytes = codegen::imageBytes(image);
        std::fwrite(bytes.data(), 1, bytes.size(), output.stream());
        if (output.commit(error)) return kExitOk;
    }
    std::fprintf(err, "plcburn translate: %s\n", error.c_str());
    return kExitOutput;
}

int runTranslate(std::span<const std::string_view> args, const CommandIo& io) {
    const auto options = parseOptions(args);
    if (!options) return usageError(kTranslate, io);

    const auto store = settingsStore(options->settings, kTranslate.name, io.err);
    if (!store) return kExitUsage;
    OfflineSession session(*store, io.err);
    if (options->model) session->overrideModel(*options->model);
    session->setPathText(std::string(options->file));

    const session::WriteResult result = session->prepareDownload();
    int status = kExitOk;
    if (result != session::WriteResult::Ready && result != session::WriteResult::Unsupported) {
        printRefusalLine(io.err, *session);
        status = kExitRefused;
    } else {
        if (options->items) std::fputs(codegen::itemsText(session->codeImage()).c_str(), io.out);
        if (!options->items && !options->json) printSummary(io.out, options->file, *session);
        if (result == session::WriteResult::Unsupported) {
            printUnsupportedLines(io.err, *session);
            status = kExitUnsupported;
        } else if (options->output) {
            std::vector<std::string> inputs = {std::string(options->file)};
            if (options->settings) inputs.emplace_back(*options->settings);
            status = writeImage(*options->output, inputs, session->codeImage(), io.err);
        }
    }
    if (options->json) {
        const codegen::CodeImage& image = session->codeImage();
        const bool translated = status != kExitRefused;
        JsonObject json;
        json.add("file", options->file)
            .add("outcome", status == kExitOk ? std::string_view("ready") : statusName(status))
            .add("exit_status", std::int64_t{status})
            .add("items", std::int64_t{translated ? image.count : 0})
            .add("image_bytes", std::int64_t{translated ? image.count * 4 : 0})
            .add("unsupported", std::int64_t{translated ? image.unsupportedCount : 0});
        if (translated) json.add("sha256", imageSha256(image));
        std::fprintf(io.out, "%s\n", json.text().c_str());
    }
    return status;
}

}  // namespace

const Command& translateCommand() { return kTranslate; }

}  // namespace cli
