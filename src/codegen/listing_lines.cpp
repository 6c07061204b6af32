#include "codegen/listing_lines.h"

#include "progfile/file_format.h"
#include "progfile/instruction_table.h"
#include "progfile/operand_table.h"
#include "progfile/token_reader.h"

namespace codegen {

using namespace progfile;

// The line rule is the listing's (listing.cpp): an instruction sets the pending operand count, an
// operand that counts takes one off, a placeholder or foreign token sets it to 1, and a line ends after any
// token that leaves it at 0. Kept token for token in step with buildListing; a test compares the two.
std::vector<std::int32_t> listingLinesAt(const ProgramBuffer& buffer, std::span<const std::int32_t> offsets) {
    std::vector<std::int32_t> lines(offsets.size(), 0);
    std::size_t next = 0;
    std::int32_t line = 1;
    std::int32_t pending = -1;
    std::int32_t position = kTokenStreamOffset;

    while (position < buffer.fileSize && next < offsets.size()) {
        const std::int32_t start = position;
        const RawToken raw = readToken(buffer, position);
        if (raw.status == TokenStatus::Filler) continue;
        while (next < offsets.size() && offsets[next] <= start) lines[next++] = line;

        if (raw.status == TokenStatus::Foreign) {
            pending = 1;
        } else if (raw.status == TokenStatus::Complete) {
            if (isPlaceholder(raw)) {
                pending = 1;
            } else if (raw.code < kFirstOperandCode) {
                if (const InstructionRow* row = findInstruction(raw)) {
                    if (row->classCode == kEndClass) break;
                    pending = row->operands;
                }
            } else if (const OperandRow* row = findOperandRow(raw.code); row && isListed(*row, raw.type)) {
                if (row->counts) --pending;
            }
        }
        if (pending == 0) ++line;
    }
    while (next < offsets.size()) lines[next++] = line;
    return lines;
}

std::string_view listedNameAt(const ProgramBuffer& buffer, std::int32_t offset) {
    std::int32_t position = offset;
    RawToken raw;
    do {
        if (position >= buffer.fileSize) return {};
        raw = readToken(buffer, position);
    } while (raw.status == TokenStatus::Filler);
    if (raw.status != TokenStatus::Complete || raw.code >= kFirstOperandCode) return {};
    const InstructionRow* row = findInstruction(raw);
    return row == nullptr ? std::string_view{} : row->name;
}

}  // namespace codegen
