#include "codegen/translate.h"

#include <optional>

#include "codegen/handler_table.h"
#include "progfile/decoder.h"
#include "progfile/file_format.h"
#include "progfile/listing.h"
#include "progfile/operand_kinds.h"
#include "progfile/program_check.h"

namespace codegen {

using progfile::TokenEffect;

namespace {

bool headerAccepted(const progfile::ProgramBuffer& buffer) {
    for (std::size_t i = 0; i < progfile::kSignature.size(); ++i)
        if (buffer.byteAt(static_cast<std::int64_t>(i)) != progfile::kSignature[i]) return false;
    return progfile::isLadderMode(progfile::readModeWord(buffer));
}

// What became of one instruction token.
enum class Step {
    Done,         // dispatched (or counted); read on
    Interrupted,  // another instruction token came early; it is in hand and starts the next step
    Damaged,      // an unreadable token broke the operand list; the rest of the list is skipped
    Ended,        // END was translated
    Refused,
};

class Translator {
public:
    Translator(const progfile::ProgramBuffer& buffer, CodeImage& image, TranslationReport* report)
        : m_decoder(buffer), m_context{.image = image, .report = report} {}

    Refusal run();
    std::int32_t refusalOffset() const { return m_refusalOffset; }

private:
    bool readToken() {
        m_tokenStart = m_decoder.readPosition;
        return m_decoder.decodeNextToken();
    }
    Step instruction();
    Step end();
    Step refuse(Refusal refusal) {
        m_refusal = refusal;
        return Step::Refused;
    }

    progfile::Decoder m_decoder;
    TranslationContext m_context;
    std::int32_t m_tokenStart = 0;
    Refusal m_refusal = Refusal::None;
    std::int32_t m_refusalOffset = -1;
};

Refusal Translator::run() {
    m_decoder.readPosition = progfile::kTokenStreamOffset;
    m_decoder.resetToken();

    // Set after something was counted for a broken stretch of the program: its remaining operand tokens
    // belong to it and are passed over until the next instruction token.
    bool skipping = false;
    bool tokenInHand = false;
    for (;;) {
        // A program that ends without END would leave an image without END; it is refused instead.
        if (!tokenInHand && !readToken()) return Refusal::NoEnd;
        tokenInHand = false;

        switch (m_decoder.effect) {
            case TokenEffect::Instruction:
                skipping = false;
                switch (instruction()) {
                    case Step::Done: break;
                    case Step::Interrupted: tokenInHand = true; break;
                    case Step::Damaged: skipping = true; break;
                    case Step::Ended: return Refusal::None;
                    case Step::Refused: return m_refusal;
                }
                break;
            case TokenEffect::Operand:
                // Operands that no instruction expects are counted once per run, whatever stood before
                // them: dropping them, or gathering them for no instruction, would change the program.
                if (!skipping) m_context.markUnsupportedAt(0, UnsupportedReason::StrayOperand, m_tokenStart);
                skipping = true;
                break;
            case TokenEffect::Nothing:
                // The decoder leaves its previous result in place for a token it cannot read; acting on
                // it would repeat the previous instruction. The unreadable token is counted instead.
                if (!skipping) m_context.markUnsupportedAt(0, UnsupportedReason::UnrecognisedToken, m_tokenStart);
                skipping = true;
                break;
            case TokenEffect::NoDevice:  // a placeholder or foreign token carries nothing to translate
                break;
            case TokenEffect::EndOfData:  // readToken returned false
                return Refusal::NoEnd;
        }
    }
}

Step Translator::instruction() {
    const progfile::DecodedToken& token = m_decoder.token;
    progfile::DecodedInstruction& in = m_context.instruction;
    in = {};
    in.classCode = static_cast<std::uint16_t>(token.classCode);
    in.entryCount = static_cast<std::uint16_t>(token.operandCount);
    m_context.instructionOffset = m_tokenStart;
    if (in.classCode == progfile::kEndClass) return end();

    for (std::size_t i = 0; i < in.entryCount; ++i) {
        if (!readToken()) return refuse(Refusal::NoEnd);
        switch (m_decoder.effect) {
            case TokenEffect::Instruction:
                // Only whole instructions are translated: the one cut short is counted, and the token
                // that cut it starts the next instruction with its own operands (END ends the program).
                m_context.markUnsupported(UnsupportedReason::Interrupted);
                return Step::Interrupted;
            case TokenEffect::Nothing:
                // Storing the decoder's stale operand would repeat the previous entry.
                m_context.markUnsupported(UnsupportedReason::UnrecognisedToken);
                return Step::Damaged;
            case TokenEffect::Operand:
            case TokenEffect::NoDevice:
                in.entries[i] = token.operand;
                // A modifier takes an entry without being an operand, so one more token belongs to the
                // instruction. The entry list has 12 places; an instruction that needs more is refused.
                if (progfile::kind::isModifier(token.operand.kind)) {
                    if (in.entryCount == progfile::kMaxEntries) {
                        m_refusalOffset = m_context.instructionOffset;
                        return refuse(Refusal::TooManyEntries);
                    }
                    ++in.entryCount;
                }
                break;
            case TokenEffect::EndOfData: return refuse(Refusal::NoEnd);
        }
    }
    dispatch(m_context);
    return m_context.full ? refuse(Refusal::ImageFull) : Step::Done;
}

// END ends the program for every reader; nothing after it is read.
Step Translator::end() {
    dispatch(m_context);
    return m_context.full ? refuse(Refusal::ImageFull) : Step::Ended;
}

// Names each unsupported instruction by the line and the name that the listing shows for it.
void placeInListing(const progfile::ProgramListing& listing, TranslationReport& report) {
    for (auto& entry : report.unsupported) {
        entry.listingLine = listing.lineAt(entry.offset);
        if (entry.reason != UnsupportedReason::StrayOperand) entry.mnemonic = listing.nameAt(entry.offset);
    }
}

}  // namespace

std::int32_t translateProgram(const progfile::ProgramBuffer& buffer, const plc::PlcParameterBlock& block,
                              CodeImage& image, TranslationReport* report, const progfile::ProgramListing* listing) {
    if (report != nullptr) *report = {};
    if (!headerAccepted(buffer)) {
        if (report != nullptr) report->refusal = Refusal::HeaderRejected;
        return 0;
    }

    // The download pads its last block from the array, so nothing of an earlier program may stay there.
    image.items.fill({});
    image.count = 0;
    image.unsupportedCount = 0;
    const auto header = headerItems(block);
    for (const CodeItem item : header) image.items[static_cast<std::size_t>(image.count++)] = item;

    Translator translator(buffer, image, report);
    const Refusal refusal = translator.run();

    // The listing is walked once more only when the caller has not walked it and there is a line to name.
    std::optional<progfile::ProgramListing> ownListing;
    auto listed = [&]() -> const progfile::ProgramListing& {
        if (listing != nullptr) return *listing;
        if (!ownListing) ownListing = progfile::listProgram(buffer);
        return *ownListing;
    };
    if (refusal != Refusal::None) {
        image.items.fill({});
        image.count = 0;
        image.unsupportedCount = 0;
        if (report != nullptr) {
            report->unsupported.clear();
            report->refusal = refusal;
            if (const std::int32_t offset = translator.refusalOffset(); offset >= 0) {
                report->refusalLine = listed().lineAt(offset);
                report->refusalMnemonic = listed().nameAt(offset);
            }
        }
        return 0;
    }
    if (report != nullptr && !report->unsupported.empty()) placeInListing(listed(), *report);
    return image.count;
}

}  // namespace codegen
