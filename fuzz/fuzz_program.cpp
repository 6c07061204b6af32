// Every byte sequence is a possible program file: check, list, decode and translate it without crashing,
// hanging or reading out of bounds, and keep the readers' promises about where they stop and what the
// image may hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "codegen/listing_lines.h"
#include "codegen/translate.h"
#include "progfile/decoder.h"
#include "progfile/listing.h"
#include "progfile/program_check.h"

namespace {

class IgnoreMessages : public progfile::ProgramMessages {
public:
    void show(const progfile::Message&) override {}
};

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// The line the listing is on when it reaches `offset`, counted from the listing of the bytes before it.
std::int32_t lineByPrefix(const std::uint8_t* data, std::int32_t offset) {
    progfile::ProgramBuffer prefix;
    require(prefix.assign(data, static_cast<std::size_t>(offset)));
    const std::string listing = progfile::buildListing(prefix);
    std::int32_t breaks = 0;
    for (std::size_t at = listing.find("\r\n"); at != std::string::npos; at = listing.find("\r\n", at + 2)) ++breaks;
    return breaks + 1;
}

void checkTranslation(const progfile::ProgramBuffer& buffer, const std::uint8_t* data) {
    static const auto image = std::make_unique<codegen::CodeImage>();
    static const auto again = std::make_unique<codegen::CodeImage>();
    const plc::PlcParameterBlock block = plc::fillParameterBlock(plc::defaultPositions());
    codegen::TranslationReport report;
    const std::int32_t count = codegen::translateProgram(buffer, block, *image, &report);

    // A result is either a refusal or a whole image that ends with END, and nothing lies beyond it.
    require(count == 0 || (count >= 18 && count == image->count));
    require(image->count >= 0 && static_cast<std::size_t>(image->count) <= codegen::kImageCapacity);
    if (count > 0) {
        require(report.refusal == codegen::Refusal::None);
        require(image->items[static_cast<std::size_t>(count - 2)] == (codegen::CodeItem{162, 0}));
        require(image->items[static_cast<std::size_t>(count - 1)] == codegen::CodeItem{});
        if (static_cast<std::size_t>(count) < codegen::kImageCapacity)
            require(image->items[static_cast<std::size_t>(count)] == codegen::CodeItem{});
        require(image->unsupportedCount >= 0);
        require(report.unsupported.size() ==
                std::min(static_cast<std::size_t>(image->unsupportedCount), codegen::kMaxListedUnsupported));
        // The report's lines are those of the listing; check the first few against a fresh listing.
        for (std::size_t i = 0; i < report.unsupported.size() && i < 3; ++i)
            require(report.unsupported[i].listingLine == lineByPrefix(data, report.unsupported[i].offset));
    } else {
        require(report.refusal != codegen::Refusal::None);
    }

    // The translation depends on the program alone.
    const std::int32_t second = codegen::translateProgram(buffer, block, *again);
    require(second == count);
    if (count > 0) {
        require(again->unsupportedCount == image->unsupportedCount);
        for (std::int32_t i = 0; i < count; ++i)
            require(again->items[static_cast<std::size_t>(i)] == image->items[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    progfile::ProgramBuffer buffer;
    if (!buffer.assign(data, size)) return 0;

    IgnoreMessages messages;
    const std::string listing = progfile::checkAndListProgram(buffer, messages);
    // Nothing follows END in a listing.
    const auto end = listing.find("END  ");
    require(end == std::string::npos || end + 5 == listing.size());

    // Each token is at least one byte, so the decoder must reach the end within that many calls.
    progfile::Decoder decoder(buffer);
    std::size_t calls = 0;
    while (decoder.decodeNextToken()) {
        require(++calls <= size);
        require(decoder.token.classCode >= 0 && decoder.token.classCode <= 573);
        require(decoder.token.operandCount >= 0 && decoder.token.operandCount <= 5);
    }
    require(decoder.readPosition >= buffer.fileSize);

    checkTranslation(buffer, data);
    return 0;
}
