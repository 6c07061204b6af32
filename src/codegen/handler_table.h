// The handler table: one translation handler per class code, built from the instruction table's
// translation column. A handler reads the gathered instruction and appends its items to the image, or
// counts the instruction as having no translation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codegen/code_image.h"
#include "codegen/translation_report.h"
#include "progfile/decoder.h"
#include "progfile/instruction_table.h"

namespace codegen {

// Everything one translation works on; handlers get it as their argument.
struct TranslationContext {
    CodeImage& image;
    TranslationReport* report = nullptr;  // optional
    progfile::DecodedInstruction instruction{};
    std::int32_t instructionOffset = 0;  // where the instruction's token starts, for the report
    bool full = false;                   // an item would have gone past the image's capacity

    // True when `items` more items fit. Otherwise nothing may be written: `full` is set, and the
    // translation refuses the program rather than lose part of it.
    bool reserve(std::int32_t items);
    void put(CodeItem item) { image.items[static_cast<std::size_t>(image.count++)] = item; }

    // Counts the current instruction as having no translation.
    void markUnsupported(UnsupportedReason reason);
    void markUnsupportedAt(std::uint16_t classCode, UnsupportedReason reason, std::int32_t offset);
};

using TranslationHandler = void (*)(TranslationContext&, const progfile::Translation&);

// The handler kinds. Each takes the class's translation (its target codes) as data.
void emptyHandler(TranslationContext&, const progfile::Translation&);
void countUnsupported(TranslationContext& context, const progfile::Translation&);
void singleItemByKind(TranslationContext& context, const progfile::Translation& codes);
void singleItemAnyKind(TranslationContext& context, const progfile::Translation& codes);
void fixedItem(TranslationContext& context, const progfile::Translation& codes);
void appliedItems(TranslationContext& context, const progfile::Translation& codes);
void appliedItemsCounted(TranslationContext& context, const progfile::Translation& codes);
void itemByValue(TranslationContext& context, const progfile::Translation& codes);
void masterControlItems(TranslationContext& context, const progfile::Translation& codes);
void timerItems(TranslationContext& context, const progfile::Translation& codes);
void timerDItems(TranslationContext& context, const progfile::Translation& codes);
void loopItems(TranslationContext& context, const progfile::Translation& codes);
void endItems(TranslationContext& context, const progfile::Translation& codes);

// The head item (code, length in items) and one item per operand entry; a 32-bit constant takes a kind
// item and an item with its whole value. Writes nothing unless the whole instruction fits.
void emitOperands(TranslationContext& context, std::uint16_t code);

struct HandlerSlot {
    TranslationHandler handler;
    const progfile::Translation* codes;
};

inline constexpr std::size_t kHandlerSlots = 1000;
using HandlerTable = std::array<HandlerSlot, kHandlerSlots>;

// Class codes that no token form carries but whose slots count as unsupported all the same, so that the
// table covers the numbers of the families without a translation.
inline constexpr std::uint16_t kUnsupportedClassesWithoutRow[] = {263, 488, 506, 527, 529, 532, 534,
                                                                  536, 538, 540, 542, 544, 546};

namespace detail {

inline constexpr progfile::Translation kNoCodes = progfile::tr::none();
inline constexpr progfile::Translation kUnsupportedCodes = progfile::tr::unsupported();

consteval TranslationHandler handlerFor(progfile::Handler kind) {
    using progfile::Handler;
    switch (kind) {
        case Handler::None: return emptyHandler;
        case Handler::Unsupported: return countUnsupported;
        case Handler::ByKind: return singleItemByKind;
        case Handler::AnyKind: return singleItemAnyKind;
        case Handler::Fixed: return fixedItem;
        case Handler::Applied: return appliedItems;
        case Handler::AppliedCounted: return appliedItemsCounted;
        case Handler::ByValue: return itemByValue;
        case Handler::MasterControl: return masterControlItems;
        case Handler::Timer: return timerItems;
        case Handler::TimerD: return timerDItems;
        case Handler::Loop: return loopItems;
        case Handler::End: return endItems;
    }
    return emptyHandler;
}

consteval HandlerTable buildHandlerTable() {
    HandlerTable table;
    table.fill({emptyHandler, &kNoCodes});
    for (const auto& row : progfile::kInstructionRows)
        if (row.classCode != progfile::kListingOnly)
            table[row.classCode] = {handlerFor(row.translation.handler), &row.translation};
    for (const std::uint16_t classCode : kUnsupportedClassesWithoutRow)
        table[classCode] = {countUnsupported, &kUnsupportedCodes};
    return table;
}

}  // namespace detail

// Every slot holds emptyHandler unless the instruction table (or the list above) gives it one. The table
// is a constant: building it at every translation would give the same result each time.
inline constexpr HandlerTable handlerTable = detail::buildHandlerTable();

// Calls the slot of the context's instruction.
void dispatch(TranslationContext& context);

}  // namespace codegen
