// What a translation tells its caller beyond the item count: why a program was refused, and which of its
// instructions have no translation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace codegen {

// Why translateProgram returned 0. Only a rejected header leaves the image as it was; after the other
// refusals the image is empty (zero items, nothing counted).
enum class Refusal : std::uint8_t {
    None,
    HeaderRejected,  // signature or mode word not those of a ladder program
    TooManyEntries,  // an instruction with more than 12 operand and modifier entries
    ImageFull,       // the program needs more items than the image holds
    NoEnd,           // the data ends without END
};

enum class UnsupportedReason : std::uint8_t {
    NoTranslation,      // the PLC has no such instruction
    OperandKind,        // the instruction exists, but not with this operand device or set-value form
    NotExecutable,      // its items are in the image, but the PLC cannot run them
    Interrupted,        // another instruction started before all of its operands had come
    UnrecognisedToken,  // a token the decoder cannot read stood where an instruction or operand belonged
    StrayOperand,       // operands that no instruction expects
};

struct UnsupportedInstruction {
    std::uint16_t classCode = 0;  // 0 when no decoded instruction stands there
    UnsupportedReason reason = UnsupportedReason::NoTranslation;
    std::int32_t offset = 0;       // where its token starts in the file (filler before it included)
    std::int32_t listingLine = 0;  // 1-based line of the instruction listing
    std::string_view mnemonic{};   // as the listing names the token there; empty when it names nothing
};

// The report lists at most this many instructions; the image's count stays exact beyond it.
inline constexpr std::size_t kMaxListedUnsupported = 10000;

struct TranslationReport {
    Refusal refusal = Refusal::None;
    std::int32_t refusalLine = 0;  // the listing line of the instruction a TooManyEntries refusal is about
    std::string_view refusalMnemonic;
    // One entry per count in the image's unsupportedCount, in program order (up to the limit above).
    std::vector<UnsupportedInstruction> unsupported;
};

}  // namespace codegen
