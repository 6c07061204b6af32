/*
 * Decodes the program one token per call into the Decoder's token record and reports what each
 * call did in `effect`. decodeNextToken reads raw tokens at readPosition through readToken and
 * skips filler until the end of the file. It hands each complete token to applyComplete.
 * applyComplete sorts the token into a placeholder, an instruction looked up in the instruction
 * table, or an operand looked up in the operand table, and sets only the record fields that kind
 * carries.
 */
#include "progfile/decoder.h"

#include "progfile/instruction_table.h"
#include "progfile/operand_kinds.h"
#include "progfile/operand_table.h"
#include "progfile/token_reader.h"

namespace progfile {

namespace {

TokenEffect applyComplete(const RawToken& raw, DecodedToken& token) {
    // Placeholders are tested first: code 128 is also the first operand code and would otherwise
    // be looked up as an operand.
    if (isPlaceholder(raw)) {
        token.classCode = 0;
        token.operandCount = 0;
        token.operand.kind = kind::NoDevice;
        return TokenEffect::NoDevice;
    }
    if (raw.code < kFirstOperandCode) {
        const InstructionRow* row = findInstruction(raw);
        // An unmatched form and a listing-only row (class 0) both leave the record as it was, and
        // the caller sees Nothing.
        if (row == nullptr || row->classCode == kListingOnly) return TokenEffect::Nothing;
        token.classCode = row->classCode;
        token.operandCount = row->operands;
        return TokenEffect::Instruction;
    }
    const OperandRow* row = findOperandRow(raw.code);
    if (row == nullptr) return TokenEffect::Nothing;
    // Kind 0 means the operand row has no device for this token type, so the token names nothing.
    const std::uint16_t k = decodedKind(*row, raw.type);
    if (k == 0) return TokenEffect::Nothing;
    token.classCode = 0;
    // operandCount is left as it was: an operand keeps the count of the instruction it belongs to.
    token.operand.value = static_cast<std::int32_t>(operandNumber(raw, row->decoderUsesFifth));
    token.operand.kind = k;
    return TokenEffect::Operand;
}

}  // namespace

bool Decoder::decodeNextToken() {
    for (;;) {
        const RawToken raw = readToken(*m_buffer, readPosition);
        switch (raw.status) {
            case TokenStatus::Filler:
                // Filler is skipped in a loop; only filler that has carried readPosition to the
                // file size or past it ends the data.
                if (readPosition >= m_buffer->fileSize) {
                    effect = TokenEffect::EndOfData;
                    return false;
                }
                continue;
            // A wrong closing byte still returns true, so the caller goes on reading after it.
            case TokenStatus::BadClosing: effect = TokenEffect::Nothing; return true;
            case TokenStatus::Foreign:
                token.classCode = 0;
                token.operandCount = 0;
                token.operand.kind = kind::NoDevice;
                effect = TokenEffect::NoDevice;
                return true;
            case TokenStatus::Complete: effect = applyComplete(raw, token); return true;
        }
    }
}

}  // namespace progfile
