#include <span>

#include "codegen/handler_table.h"
#include "codegen/timer_codes.h"
#include "progfile/operand_kinds.h"

namespace codegen {

using progfile::Operand;
using progfile::Translation;

namespace {

namespace kind = progfile::kind;

// OUTS and SETS pick their code by the device number: below this the state relay code, from it on the
// auxiliary relay code.
constexpr std::uint32_t kStateRelayLimit = 1536;

constexpr bool isWideConstant(std::uint16_t k) { return k == kind::K32 || k == kind::H32; }

CodeItem operandItem(const Operand& operand) { return {operand.kind, low16(operand.value)}; }

void timerCoil(TranslationContext& context, std::span<const TimerCode> codes) {
    const auto& in = context.instruction;
    const Operand& coil = in.entries[0];
    const Operand& setValue = in.entries[1];
    const TimerCode* row = findTimerCode(codes, coil.kind, static_cast<std::uint32_t>(coil.value), setValue.kind);
    if (row == nullptr) {
        context.markUnsupported(UnsupportedReason::OperandKind);
        return;
    }
    const CodeItem first{row->code, low16(coil.value)};
    switch (row->follows) {
        case SetValueItems::Operand:
            if (!context.reserve(2)) return;
            context.put(first);
            context.put(operandItem(setValue));
            return;
        case SetValueItems::TwoOperands:
            // The third item comes from entry 2, which the gathering of a well-formed file never supplies
            // for an index register set value; without it the item would be invented, so it is counted.
            if (in.entryCount < 3) {
                context.markUnsupported(UnsupportedReason::OperandKind);
                return;
            }
            if (!context.reserve(3)) return;
            context.put(first);
            context.put(operandItem(setValue));
            context.put(operandItem(in.entries[2]));
            return;
        case SetValueItems::WholeValue:
            if (!context.reserve(2)) return;
            context.put(first);
            context.put(wholeValue(static_cast<std::uint32_t>(setValue.value)));
            return;
    }
}

}  // namespace

bool TranslationContext::reserve(std::int32_t items) {
    if (static_cast<std::int64_t>(image.count) + items <= static_cast<std::int64_t>(kImageCapacity)) return true;
    full = true;
    return false;
}

void TranslationContext::markUnsupported(UnsupportedReason reason) {
    markUnsupportedAt(instruction.classCode, reason, instructionOffset);
}

void TranslationContext::markUnsupportedAt(std::uint16_t classCode, UnsupportedReason reason, std::int32_t offset) {
    ++image.unsupportedCount;
    if (report != nullptr && report->unsupported.size() < kMaxListedUnsupported)
        report->unsupported.push_back({.classCode = classCode, .reason = reason, .offset = offset});
}

void emptyHandler(TranslationContext&, const Translation&) {}

void countUnsupported(TranslationContext& context, const Translation&) {
    context.markUnsupported(UnsupportedReason::NoTranslation);
}

void singleItemByKind(TranslationContext& context, const Translation& codes) {
    const Operand& first = context.instruction.entries[0];
    const std::uint16_t code = codes.byDevice.codeFor(first.kind);
    if (code == 0) {
        context.markUnsupported(UnsupportedReason::OperandKind);
        return;
    }
    if (!context.reserve(1)) return;
    context.put({code, low16(first.value)});
}

void singleItemAnyKind(TranslationContext& context, const Translation& codes) {
    if (!context.reserve(1)) return;
    context.put({codes.code, low16(context.instruction.entries[0].value)});
}

// IRET, SRET, NEXT and RET included: a word the translation does not set is written as 0, so the image
// depends on the program alone.
void fixedItem(TranslationContext& context, const Translation& codes) {
    if (!context.reserve(1)) return;
    context.put({codes.code, 0});
}

void emitOperands(TranslationContext& context, std::uint16_t code) {
    const auto& in = context.instruction;
    std::int32_t length = 1;
    for (std::size_t i = 0; i < in.entryCount; ++i) length += isWideConstant(in.entries[i].kind) ? 2 : 1;
    if (!context.reserve(length)) return;

    context.put({code, static_cast<std::uint16_t>(length)});
    for (std::size_t i = 0; i < in.entryCount; ++i) {
        const Operand& entry = in.entries[i];
        if (isWideConstant(entry.kind)) {
            // The kind item's arg carries nothing; 0 keeps the image a function of the program alone.
            context.put({entry.kind, 0});
            context.put(wholeValue(static_cast<std::uint32_t>(entry.value)));
        } else {
            context.put(operandItem(entry));
        }
    }
}

void appliedItems(TranslationContext& context, const Translation& codes) { emitOperands(context, codes.code); }

void appliedItemsCounted(TranslationContext& context, const Translation& codes) {
    emitOperands(context, codes.code);
    if (!context.full) context.markUnsupported(UnsupportedReason::NotExecutable);
}

void itemByValue(TranslationContext& context, const Translation& codes) {
    const Operand& first = context.instruction.entries[0];
    const bool below = static_cast<std::uint32_t>(first.value) < kStateRelayLimit;
    if (!context.reserve(1)) return;
    context.put({below ? codes.code : codes.altCode, low16(first.value)});
}

void masterControlItems(TranslationContext& context, const Translation& codes) {
    const auto& in = context.instruction;
    const std::uint16_t code = codes.byDevice.codeFor(in.entries[1].kind);
    if (code == 0) {
        context.markUnsupported(UnsupportedReason::OperandKind);
        return;
    }
    if (!context.reserve(2)) return;
    context.put({code, low16(in.entries[0].value)});
    context.put({0, low16(in.entries[1].value)});  // the coil's item has no code of its own: 0
}

void timerItems(TranslationContext& context, const Translation&) { timerCoil(context, kTimCodes); }

// Only a counter with a D, K or 32-bit K set value has codes; a timer or any other set value would leave
// an item without a code, so such a TIMD is counted instead. Nothing is written on that path.
void timerDItems(TranslationContext& context, const Translation&) { timerCoil(context, kTimdCodes); }

// The head's arg is the number of entries, not the length in items: a 32-bit constant gets no second item.
void loopItems(TranslationContext& context, const Translation& codes) {
    const auto& in = context.instruction;
    if (!context.reserve(1 + in.entryCount)) return;
    context.put({codes.code, in.entryCount});
    for (std::size_t i = 0; i < in.entryCount; ++i) context.put(operandItem(in.entries[i]));
}

void endItems(TranslationContext& context, const Translation& codes) {
    if (!context.reserve(2)) return;
    context.put({codes.code, 0});
    context.put({0, 0});
}

void dispatch(TranslationContext& context) {
    const std::uint16_t classCode = context.instruction.classCode;
    const HandlerSlot& slot = handlerTable[classCode < kHandlerSlots ? classCode : 0];
    // An instruction that reaches a slot without a handler (IRETP, SRETP) would vanish from the image
    // without a word; a program that silently loses an instruction must not reach a PLC, so it is counted.
    if (slot.handler == emptyHandler) {
        context.markUnsupported(UnsupportedReason::NoTranslation);
        return;
    }
    slot.handler(context, *slot.codes);
}

}  // namespace codegen
