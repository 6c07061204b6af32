// Every byte sequence is a possible program file: check, list, decode and translate it without crashing,
// hanging or reading out of bounds, and keep the readers' promises about where they stop, where the listing
// says its lines stand and what the image may hold.
//
// The PLC set-up comes from the input too: header bytes 4 to 33, which no reader of the program looks at,
// hold the fifteen list positions (model, the three ports, the high-speed lists) as 16-bit signed words, so
// the fuzzer also tries positions no list has. The seed files keep their meaning as programs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codegen/translate.h"
#include "plc/parameter_block.h"
#include "progfile/decoder.h"
#include "progfile/listing.h"
#include "progfile/program_check.h"

namespace {

class IgnoreMessages : public common::MessageSink {
public:
    void show(const common::Message&) override {}
};

void require(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::int32_t kPositionsOffset = 4;

plc::ListPositions positionsFrom(const progfile::ProgramBuffer& buffer) {
    std::int32_t at = kPositionsOffset;
    auto next = [&] {
        const auto low = buffer.byteAt(at);
        const auto high = buffer.byteAt(at + 1);
        at += 2;
        return static_cast<int>(static_cast<std::int16_t>(low | (high << 8)));
    };
    auto port = [&] {
        plc::PortPositions p{};
        p.mode = next();
        p.protocol = next();
        p.baud = next();
        p.station = next();
        return p;
    };
    plc::ListPositions positions{};
    positions.model = next();
    for (plc::PortPositions& each : positions.ports) each = port();
    positions.highSpeedInput = next();
    positions.highSpeedOutput1 = next();
    positions.highSpeedOutput2 = next();
    plc::applyModelRule(positions);
    return positions;
}

// The listing's places agree with its text: one start per line, and every name stands, in order, on the
// line the places give it.
void checkListing(const progfile::ProgramListing& listing) {
    const std::string& text = listing.text;
    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find("\r\n", from);
        lines.emplace_back(std::string_view(text).substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    require(listing.lineStarts.size() == lines.size());
    require(listing.lineStarts.front() == progfile::kTokenStreamOffset);
    require(std::adjacent_find(listing.lineStarts.begin(), listing.lineStarts.end(),
                               [](std::int32_t a, std::int32_t b) { return a >= b; }) == listing.lineStarts.end());

    std::int32_t line = 0;
    std::size_t searchFrom = 0;
    std::int32_t previousTo = progfile::kTokenStreamOffset;
    std::string scratch;
    for (const auto& name : listing.names) {
        require(name.from >= previousTo && name.from < name.to);
        previousTo = name.to;
        const std::int32_t nameLine = listing.lineAt(name.from);
        require(nameLine >= line && nameLine >= 1);
        if (nameLine != line) searchFrom = 0;
        line = nameLine;
        const std::string_view shown =
            name.name == "END" ? std::string_view("END  ") : progfile::nameText(name.name, scratch);
        const std::string_view lineText = lines[static_cast<std::size_t>(line - 1)];
        const std::size_t at = lineText.find(shown, searchFrom);
        require(at != std::string_view::npos);
        searchFrom = at + shown.size();
        require(listing.nameAt(name.from) == name.name);
    }
}

void checkTranslation(const progfile::ProgramBuffer& buffer, const progfile::ProgramListing& listing) {
    static const auto image = std::make_unique<codegen::CodeImage>();
    static const auto again = std::make_unique<codegen::CodeImage>();
    const plc::PlcParameterBlock block = plc::fillParameterBlock(positionsFrom(buffer));
    codegen::TranslationReport report;
    const std::int32_t count = codegen::translateProgram(buffer, block, *image, &report, &listing);

    // A result is either a refusal or a whole image that ends with END, and nothing lies beyond it.
    require(count == 0 || (count >= 18 && count == image->count));
    require(image->count >= 0 && static_cast<std::size_t>(image->count) <= codegen::kImageCapacity);
    const auto lines = static_cast<std::int32_t>(listing.lineStarts.size());
    if (count > 0) {
        require(report.refusal == codegen::Refusal::None);
        require(image->items[static_cast<std::size_t>(count - 2)] == (codegen::CodeItem{162, 0}));
        require(image->items[static_cast<std::size_t>(count - 1)] == codegen::CodeItem{});
        if (static_cast<std::size_t>(count) < codegen::kImageCapacity)
            require(image->items[static_cast<std::size_t>(count)] == codegen::CodeItem{});
        const auto header = codegen::headerItems(block);
        require(std::equal(header.begin(), header.end(), image->items.begin()));
        require(image->unsupportedCount >= 0);
        require(report.unsupported.size() ==
                std::min(static_cast<std::size_t>(image->unsupportedCount), codegen::kMaxListedUnsupported));
        for (const auto& entry : report.unsupported) {
            require(entry.listingLine >= 1 && entry.listingLine <= lines);
            require(entry.mnemonic.empty() || entry.mnemonic == listing.nameAt(entry.offset));
        }
    } else {
        require(report.refusal != codegen::Refusal::None);
        require(report.refusalLine >= 0 && report.refusalLine <= lines);
    }

    // The code depends on the program alone, the header on the set-up alone; and the translation walks the
    // listing itself to the same lines when it is not handed one.
    codegen::TranslationReport ownReport;
    const std::int32_t second =
        codegen::translateProgram(buffer, plc::fillParameterBlock(plc::defaultPositions()), *again, &ownReport);
    require(second == count);
    require(ownReport.refusalLine == report.refusalLine);
    require(ownReport.unsupported.size() == report.unsupported.size());
    for (std::size_t i = 0; i < report.unsupported.size(); ++i)
        require(ownReport.unsupported[i].listingLine == report.unsupported[i].listingLine);
    if (count > 0) {
        require(again->unsupportedCount == image->unsupportedCount);
        require(std::equal(image->items.begin() + codegen::kHeaderItems, image->items.begin() + count,
                           again->items.begin() + codegen::kHeaderItems));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    progfile::ProgramBuffer buffer;
    if (!buffer.assign(data, size)) return 0;

    IgnoreMessages messages;
    const progfile::ProgramListing listing = progfile::checkAndListProgramWithLines(buffer, messages);
    require(listing.text == progfile::checkAndListProgram(buffer, messages));
    // Nothing follows END in a listing.
    const auto end = listing.text.find("END  ");
    require(end == std::string::npos || end + 5 == listing.text.size());

    // Each token is at least one byte, so the decoder must reach the end within that many calls.
    progfile::Decoder decoder(buffer);
    std::size_t calls = 0;
    while (decoder.decodeNextToken()) {
        require(++calls <= size);
        require(decoder.token.classCode >= 0 && decoder.token.classCode <= 573);
        require(decoder.token.operandCount >= 0 && decoder.token.operandCount <= 5);
    }
    require(decoder.readPosition >= buffer.fileSize);

    // A refused mode word gives no listing (and the translation refuses the file too).
    if (!listing.lineStarts.empty()) checkListing(listing);
    checkTranslation(buffer, listing);
    return 0;
}
