/*
 * Turns a loaded program's token stream into the instruction listing text and, when asked, records
 * the file offsets each line and each instruction name come from. walk reads tokens in file order.
 * It writes an instruction's padded name and then its operands, and ends a line when the count of
 * operands still due reaches zero. listProgram and buildListing differ only in whether offsets are
 * gathered. lineAt and nameAt binary-search the two vectors, which walk fills in rising file
 * order.
 */
#include "progfile/listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "progfile/instruction_table.h"
#include "progfile/operand_table.h"
#include "progfile/token_reader.h"

namespace progfile {

namespace {

struct NameTextException {
    std::string_view name;
    std::string_view text;
};

// The names whose text does not follow the padding rule.
constexpr NameTextException kNameTextExceptions[] = {
    {"CRC", "CRC "}, {"RS2", "RS2 "}, {"SER", "SER "}, {"RORP", "RORP  "}, {"FLTP", "FLTP  "},
};

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kEndText = "END  ";
constexpr std::string_view kOperandGap = "  ";
constexpr std::size_t kNameWidth = 5;

// Decimal prints the value as signed 32-bit, so 2^31 or more comes out negative. Octal and hex
// print it unsigned, hex in lowercase. Sixteen characters hold the longest result, eleven
// characters.
void appendNumber(std::string& text, std::uint32_t value, NumberStyle style) {
    std::array<char, 16> digits{};
    std::to_chars_result result{};
    switch (style) {
        case NumberStyle::Decimal:
            result = std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::int32_t>(value));
            break;
        case NumberStyle::Octal: result = std::to_chars(digits.data(), digits.data() + digits.size(), value, 8); break;
        case NumberStyle::Hex: result = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16); break;
    }
    text.append(digits.data(), result.ptr);
}

void appendOperand(std::string& text, const OperandRow& row, const RawToken& raw) {
    text += row.prefix;
    appendNumber(text, operandNumber(raw, true), row.style);
    // A modifier's text gets no gap, so it runs into the operand after it, as in K4Y0.
    if (row.counts) text += kOperandGap;
}

// The one walk over the token stream. The text is always built; where its lines and names stand only when
// asked, so that a caller that wants the text alone pays nothing for it.
void walk(const ProgramBuffer& buffer, ProgramListing& listing, bool gatherPlaces) {
    std::string& text = listing.text;
    std::string scratch;
    // No line is open before the first token that sets the count, so leading tokens that do nothing
    // add no empty lines.
    std::int32_t pending = -1;
    std::int32_t position = kTokenStreamOffset;
    std::int32_t tokenFrom = position;  // just past the last token other than filler
    // The first line starts where the token stream does, even if filler comes first.
    if (gatherPlaces) listing.lineStarts.push_back(position);

    while (position < buffer.fileSize) {
        const RawToken raw = readToken(buffer, position);
        switch (raw.status) {
            // Filler skips the bookkeeping below. tokenFrom stays put, so filler joins the next
            // token's stretch, and no line can end on it.
            case TokenStatus::Filler: continue;
            case TokenStatus::BadClosing: break;
            // An undescribed token leaves one counting operand due, so the next one closes the
            // line.
            case TokenStatus::Foreign: pending = 1; break;
            case TokenStatus::Complete:
                if (isPlaceholder(raw)) {
                    pending = 1;
                } else if (raw.code < kFirstOperandCode) {
                    if (const InstructionRow* row = findInstruction(raw)) {
                        if (gatherPlaces) listing.names.push_back({tokenFrom, position, row->name});
                        // END stops the walk: its name is recorded, but no line break or line
                        // start follows it.
                        if (row->classCode == kEndClass) {
                            text += kEndText;
                            return;
                        }
                        text += nameText(row->name, scratch);
                        // An instruction with no operands sets pending to 0, which ends its line
                        // at once.
                        pending = row->operands;
                    }
                } else if (const OperandRow* row = findOperandRow(raw.code); row && isListed(*row, raw.type)) {
                    appendOperand(text, *row, raw);
                    if (row->counts) --pending;
                }
                break;
        }
        // Example: with two operands due, two counting operands move pending 2, 1, 0, and the line
        // break and next line start fall just past the second.
        tokenFrom = position;
        if (pending == 0) {
            text += kLineBreak;
            if (gatherPlaces) listing.lineStarts.push_back(position);
        }
    }
}

}  // namespace

std::string_view nameText(std::string_view name, std::string& scratch) {
    for (const auto& exception : kNameTextExceptions)
        if (exception.name == name) return exception.text;
    // Example: LD becomes LD followed by three spaces, and a five-character name gets one space.
    // The view points into scratch, so it holds only until scratch changes.
    scratch.assign(name);
    if (scratch.size() < kNameWidth)
        scratch.resize(kNameWidth, ' ');
    else
        scratch += ' ';
    return scratch;
}

// upper_bound counts the line starts at or before offset, which is the 1-based line. With starts
// 68 and 80, offset 75 gives 1, offset 80 gives 2, and 67 gives 0.
std::int32_t ProgramListing::lineAt(std::int32_t offset) const {
    return static_cast<std::int32_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) -
                                     lineStarts.begin());
}

std::string_view ProgramListing::nameAt(std::int32_t offset) const {
    auto after = std::upper_bound(names.begin(), names.end(), offset,
                                  [](std::int32_t at, const ListedName& listed) { return at < listed.from; });
    // With one stretch from 68 to 72, offsets 68 to 71 give its name, and 72 gives empty unless a
    // stretch begins there.
    if (after == names.begin()) return {};
    const ListedName& listed = *(after - 1);
    return offset < listed.to ? listed.name : std::string_view{};
}

ProgramListing listProgram(const ProgramBuffer& buffer) {
    ProgramListing listing;
    walk(buffer, listing, true);
    return listing;
}

std::string buildListing(const ProgramBuffer& buffer) {
    ProgramListing listing;
    walk(buffer, listing, false);
    return std::move(listing.text);
}

}  // namespace progfile
