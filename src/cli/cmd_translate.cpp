// plcburn translate FILE [--settings INI] [--items] [-o IMAGE.bin]: the code image that a write would
// send, with the PLC set-up from a settings file (or a first start's defaults).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/settings_option.h"
#include "cli/stderr_messages.h"
#include "codegen/code_image.h"
#include "codegen/messages.h"
#include "codegen/translate.h"
#include "plc/option_lists.h"
#include "plc/parameter_block.h"
#include "progfile/program_buffer.h"
#include "progfile/program_check.h"

namespace cli {

namespace {

// The image has instructions without a translation: complete, but no write would send it.
constexpr int kExitUnsupported = 3;

int runTranslate(std::span<const std::string_view> args, const CommandIo& io);

const Command kTranslate{"translate", "FILE [--settings INI] [--items] [-o IMAGE.bin]",
                         "translate a program into the PLC's code image (exit 3: instructions without "
                         "translation)",
                         runTranslate};

struct Options {
    std::string_view file;
    std::optional<std::string_view> settings;
    std::optional<std::string_view> output;
    bool items = false;
};

std::optional<Options> parseOptions(std::span<const std::string_view> args) {
    Options options;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--items") {
            options.items = true;
        } else if (arg == "--settings" || arg == "-o") {
            if (i + 1 >= args.size()) return std::nullopt;
            (arg == "-o" ? options.output : options.settings) = args[++i];
        } else if (arg.starts_with("-") || haveFile) {
            return std::nullopt;
        } else {
            options.file = arg;
            haveFile = true;
        }
    }
    if (!haveFile) return std::nullopt;
    return options;
}

const char* reasonText(codegen::UnsupportedReason reason) {
    using codegen::UnsupportedReason;
    switch (reason) {
        case UnsupportedReason::NoTranslation: return "no translation";
        case UnsupportedReason::OperandKind: return "no translation for these operands";
        case UnsupportedReason::NotExecutable: return "translated, but the PLC cannot run it";
        case UnsupportedReason::Interrupted: return "interrupted by the next instruction";
        case UnsupportedReason::UnrecognisedToken: return "unreadable token";
        case UnsupportedReason::StrayOperand: return "operand without an instruction";
    }
    return "";
}

void printLine(std::FILE* stream, std::int32_t line, std::string_view mnemonic, const char* what) {
    if (mnemonic.empty())
        std::fprintf(stream, "line %d: %s\n", line, what);
    else
        std::fprintf(stream, "line %d: %.*s: %s\n", line, static_cast<int>(mnemonic.size()), mnemonic.data(), what);
}

void printSummary(std::FILE* out, std::string_view file, const plc::ListPositions& positions,
                  const codegen::CodeImage& image) {
    const std::string name = std::filesystem::path(std::string(file)).filename().string();
    const std::string_view model = positions.model >= 0 && positions.model < static_cast<int>(plc::kModelList.size())
                                       ? plc::kModelList[static_cast<std::size_t>(positions.model)]
                                       : std::string_view("(no selection)");
    std::fprintf(out, "file: %s\nmodel: %.*s\nitems: %d (%d bytes)\nunsupported: %d\n", name.c_str(),
                 static_cast<int>(model.size()), model.data(), image.count, image.count * 4, image.unsupportedCount);
}

void printItems(std::FILE* out, const codegen::CodeImage& image) {
    for (std::int32_t i = 0; i < image.count; ++i) {
        const codegen::CodeItem item = image.items[static_cast<std::size_t>(i)];
        std::fprintf(out, "%d %u %u\n", i, static_cast<unsigned>(item.code), static_cast<unsigned>(item.arg));
    }
    std::fprintf(out, "count %d unsupported %d\n", image.count, image.unsupportedCount);
}

void printUnsupported(std::FILE* err, const codegen::CodeImage& image, const codegen::TranslationReport& report) {
    const std::string text = codegen::translationMessage(codegen::TranslationUse::Download, codegen::Refusal::None,
                                                         image.unsupportedCount);
    std::fprintf(err, "%s\n", text.c_str());
    for (const auto& entry : report.unsupported)
        printLine(err, entry.listingLine, entry.mnemonic, reasonText(entry.reason));
    const auto listed = static_cast<std::int32_t>(report.unsupported.size());
    if (image.unsupportedCount > listed) std::fprintf(err, "... and %d more\n", image.unsupportedCount - listed);
}

bool writeImage(std::string_view path, const codegen::CodeImage& image) {
    const auto bytes = codegen::imageBytes(image);
    std::FILE* file = std::fopen(std::string(path).c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

int runTranslate(std::span<const std::string_view> args, const CommandIo& io) {
    const auto options = parseOptions(args);
    if (!options) return usageError(kTranslate, io);

    auto positions = positionsFromSettings(options->settings, kTranslate.name, io.err);
    if (!positions) return kExitUsage;
    // The window holds both high-speed outputs at "不使用" for the first model; the header must match.
    plc::applyModelRule(*positions);
    const plc::PlcParameterBlock block = plc::fillParameterBlock(*positions);

    StreamMessages messages(io.err);
    progfile::ProgramBuffer buffer;
    std::string listing;
    if (progfile::loadProgramFile(buffer, options->file, messages))
        listing = progfile::checkAndListProgram(buffer, messages);
    if (listing.empty()) {
        messages.show(progfile::kMsgOpenFailed);
        return kExitRefused;
    }

    auto image = std::make_unique<codegen::CodeImage>();
    codegen::TranslationReport report;
    if (codegen::translateProgram(buffer, block, *image, &report) == 0) {
        const std::string text = codegen::translationMessage(codegen::TranslationUse::Download, report.refusal, 0);
        std::fprintf(io.err, "%s\n", text.c_str());
        if (report.refusalLine > 0) printLine(io.err, report.refusalLine, report.refusalMnemonic, "refused here");
        return kExitRefused;
    }

    if (options->items)
        printItems(io.out, *image);
    else
        printSummary(io.out, options->file, *positions, *image);

    if (image->unsupportedCount > 0) {
        printUnsupported(io.err, *image, report);
        return kExitUnsupported;
    }
    if (options->output && !writeImage(*options->output, *image)) {
        std::fprintf(io.err, "plcburn translate: cannot write %.*s\n", static_cast<int>(options->output->size()),
                     options->output->data());
        return kExitUsage;
    }
    return kExitOk;
}

}  // namespace

const Command& translateCommand() { return kTranslate; }

}  // namespace cli
