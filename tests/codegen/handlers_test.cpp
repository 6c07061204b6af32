// Each handler kind on gathered instructions: the worked examples of the bit, control and applied
// instructions, item by item.
#include <gtest/gtest.h>

#include "codegen/handler_table.h"
#include "progfile/operand_kinds.h"
#include "translate_support.h"

namespace codegen {
namespace {

namespace kind = progfile::kind;
using progfile::Operand;

// Operand is built with the value first and the kind second, so this helper takes the kind first
// to match how the cases read.
Operand op(std::uint16_t k, std::int32_t value) { return {value, k}; }

// One parameterised case: a class code and its gathered entries, the items the dispatch should add
// after the starting count, and how often the instruction should be counted as unsupported.
struct HandlerCase {
    const char* name;
    std::uint16_t classCode;
    std::vector<Operand> entries;
    std::vector<CodeItem> items;  // written from item 16
    int unsupported;
};

// Lets gtest name a case by its name field in test output instead of printing the struct's bytes.
void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }

// Result of one dispatch. written holds only the items added past the starting count, so a case
// compares just what its own instruction produced.
struct Dispatched {
    std::unique_ptr<CodeImage> image = std::make_unique<CodeImage>();
    TranslationReport report;
    std::vector<CodeItem> written;
};

// Dispatches one gathered instruction into an image that holds a header's worth of items.
Dispatched dispatchOne(std::uint16_t classCode, const std::vector<Operand>& entries, std::int32_t startCount = kHeaderItems) {
    // The starting count defaults to kHeaderItems, so the instruction lands where the first
    // instruction after the header would go.
    Dispatched run;
    run.image->count = startCount;
    // The context points at this run's image and report, so whatever dispatch writes or counts
    // stays in the returned run.
    TranslationContext context{.image = *run.image, .report = &run.report};
    context.instruction.classCode = classCode;
    context.instruction.entryCount = static_cast<std::uint16_t>(entries.size());
    std::copy(entries.begin(), entries.end(), context.instruction.entries.begin());
    dispatch(context);
    // The span runs from the starting count to the new count, so it is empty when the dispatch
    // refuses or writes nothing.
    run.written.assign(run.image->items.begin() + startCount, run.image->items.begin() + run.image->count);
    return run;
}

class Handlers : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(Handlers, WriteTheItemsOrCount) {
    const auto& c = GetParam();
    const Dispatched run = dispatchOne(c.classCode, c.entries);
    EXPECT_EQ(run.written, c.items);
    EXPECT_EQ(run.image->unsupportedCount, c.unsupported);
    // This is an ASSERT so the [0] lookup below only runs once the report is known to hold exactly
    // the expected entries.
    ASSERT_EQ(run.report.unsupported.size(), static_cast<std::size_t>(c.unsupported));
    if (c.unsupported > 0) {
        EXPECT_EQ(run.report.unsupported[0].classCode, c.classCode);
        // Nothing beyond count: a refused instruction leaves no word in the free item.
        EXPECT_EQ(run.image->items[static_cast<std::size_t>(run.image->count)], CodeItem{});
    }
}

// Its low word 0x86A0 and its high word 0x0001 show up as separate item words in the K32 and
// whole-value cases below.
constexpr std::int32_t k100000 = 100000;  // 0x000186A0

// The codes follow 64 + 6 × (class − 1) + device offset. ORF C5 gives 64 + 66 + 5 = 135, and ANDP
// M gives 64 + 36 + 2 = 102. The second word keeps only the low 16 bits of 70000. D has no contact
// code, and an index modifier placed before the device is refused.
INSTANTIATE_TEST_SUITE_P(
    Contacts, Handlers,
    ::testing::Values(HandlerCase{"LD_X0", 1, {op(kind::X, 0)}, {{64, 0}}, 0},
                      HandlerCase{"ORF_C5", 12, {op(kind::C, 5)}, {{135, 5}}, 0},
                      HandlerCase{"ANDP_M70000", 7, {op(kind::M, 70000)}, {{102, 70000 & 0xFFFF}}, 0},
                      HandlerCase{"AND_D0", 5, {op(kind::D, 0)}, {}, 1},
                      HandlerCase{"LD_withModifierFirst", 1, {op(kind::IndexV, 1), op(kind::X, 0)}, {}, 1}));

// OUTS writes 166 below S1536 and the shared OUT M code 164 from 1536 on. A value of −1 lands on
// the high side and is written as 0xFFFF. SETS does the same with 153 and 152. RST and RSTB both
// write 155, and INC refuses an X operand.
INSTANTIATE_TEST_SUITE_P(
    Coils, Handlers,
    ::testing::Values(HandlerCase{"OUT_Y0", 15, {op(kind::Y, 0)}, {{163, 0}}, 0},
                      HandlerCase{"OUT_S0", 15, {op(kind::S, 0)}, {}, 1},
                      HandlerCase{"OUTS_S0", 29, {op(kind::S, 0)}, {{166, 0}}, 0},
                      HandlerCase{"OUTS_1535", 29, {op(kind::S, 1535)}, {{166, 1535}}, 0},
                      HandlerCase{"OUTS_1536", 29, {op(kind::S, 1536)}, {{164, 1536}}, 0},
                      HandlerCase{"OUTS_negativeIsLarge", 29, {op(kind::S, -1)}, {{164, 0xFFFF}}, 0},
                      HandlerCase{"SETS_1535", 30, {op(kind::M, 1535)}, {{153, 1535}}, 0},
                      HandlerCase{"SETS_1536", 30, {op(kind::M, 1536)}, {{152, 1536}}, 0},
                      HandlerCase{"RST_M5", 17, {op(kind::M, 5)}, {{155, 5}}, 0},
                      HandlerCase{"RSTB_M5", 31, {op(kind::M, 5)}, {{155, 5}}, 0},
                      HandlerCase{"RSTW_Z1", 32, {op(kind::Z, 1)}, {{161, 1}}, 0},
                      HandlerCase{"LINE_I3", 24, {op(kind::I, 3)}, {{31, 3}}, 0},
                      HandlerCase{"DECP_V2", 90, {op(kind::V, 2)}, {{291, 2}}, 0},
                      HandlerCase{"INC_X0", 84, {op(kind::X, 0)}, {}, 1},
                      HandlerCase{"ALTP_S4", 304, {op(kind::S, 4)}, {{403, 4}}, 0}));

// These classes take the operand's number whatever its kind. CALL accepts D 9 and writes 9.
// Classes with no entries write a zero second word.
INSTANTIATE_TEST_SUITE_P(
    AnyKindAndFixed, Handlers,
    ::testing::Values(HandlerCase{"CJ_P5", 144, {op(kind::P, 5)}, {{200, 5}}, 0},
                      HandlerCase{"CALL_anyDevice", 221, {op(kind::D, 9)}, {{202, 9}}, 0},
                      HandlerCase{"STL_S20", 328, {op(kind::S, 20)}, {{185, 20}}, 0},
                      HandlerCase{"MCR_N0", 28, {op(kind::N, 0)}, {{143, 0}}, 0},
                      HandlerCase{"ANB", 13, {}, {{136, 0}}, 0},
                      HandlerCase{"IRET_argZero", 316, {}, {{205, 0}}, 0},
                      HandlerCase{"NEXT_argZero", 326, {}, {{212, 0}}, 0},
                      HandlerCase{"RET_argZero", 329, {}, {{186, 0}}, 0}));

// MC puts the N number in its first item and the device number in a second item with code 0; a D
// device is refused. FOR's first item counts the items after it: 1 for one operand, 2 with a Z
// modifier, which adds {2, 1}. A K32 count keeps only its low word 0x86A0 under code 21. END
// always adds a trailing {0, 0}.
INSTANTIATE_TEST_SUITE_P(
    MasterControlLoopEnd, Handlers,
    ::testing::Values(HandlerCase{"MC_N0_M10", 27, {op(kind::N, 0), op(kind::M, 10)}, {{142, 0}, {0, 10}}, 0},
                      HandlerCase{"MC_N1_Y2", 27, {op(kind::N, 1), op(kind::Y, 2)}, {{141, 1}, {0, 2}}, 0},
                      HandlerCase{"MC_N0_D0", 27, {op(kind::N, 0), op(kind::D, 0)}, {}, 1},
                      HandlerCase{"FOR_K5", 324, {op(kind::K, 5)}, {{211, 1}, {17, 5}}, 0},
                      HandlerCase{"FOR_K32_noSecondItem", 324, {op(kind::K32, k100000)}, {{211, 1}, {21, 0x86A0}}, 0},
                      HandlerCase{"FOR_withModifier", 324, {op(kind::IndexZ, 1), op(kind::D, 3)},
                                  {{211, 2}, {2, 1}, {16, 3}}, 0},
                      HandlerCase{"END", 23, {}, {{162, 0}, {0, 0}}, 0}));

// The code depends on device, number range and setting kind. For a K or D setting the timers write
// T0–199 167/168, T200–245 169/170, T246–249 171/172 and T250 onward 173/174. C0–199 writes
// 177/178. C200 onward writes 179/180 and puts the setting whole in the next item with no operand
// code. With a V or Z modifier in front of the setting, T writes 175 and C writes 182. TIMD
// accepts only counters: D gives 180, K gives 179 with the value whole, and K32 gives {0x86A0, 1}.
INSTANTIATE_TEST_SUITE_P(
    Timers, Handlers,
    ::testing::Values(
        HandlerCase{"T199_K10", 33, {op(kind::T, 199), op(kind::K, 10)}, {{167, 199}, {17, 10}}, 0},
        HandlerCase{"T0_D3", 33, {op(kind::T, 0), op(kind::D, 3)}, {{168, 0}, {16, 3}}, 0},
        HandlerCase{"T200_K10", 33, {op(kind::T, 200), op(kind::K, 10)}, {{169, 200}, {17, 10}}, 0},
        HandlerCase{"T245_D1", 33, {op(kind::T, 245), op(kind::D, 1)}, {{170, 245}, {16, 1}}, 0},
        HandlerCase{"T246_K1", 33, {op(kind::T, 246), op(kind::K, 1)}, {{171, 246}, {17, 1}}, 0},
        HandlerCase{"T249_D1", 33, {op(kind::T, 249), op(kind::D, 1)}, {{172, 249}, {16, 1}}, 0},
        HandlerCase{"T250_D5", 33, {op(kind::T, 250), op(kind::D, 5)}, {{174, 250}, {16, 5}}, 0},
        HandlerCase{"T250_K5", 33, {op(kind::T, 250), op(kind::K, 5)}, {{173, 250}, {17, 5}}, 0},
        HandlerCase{"C199_K10", 33, {op(kind::C, 199), op(kind::K, 10)}, {{177, 199}, {17, 10}}, 0},
        HandlerCase{"C5_D3", 33, {op(kind::C, 5), op(kind::D, 3)}, {{178, 5}, {16, 3}}, 0},
        HandlerCase{"C200_K10_whole", 33, {op(kind::C, 200), op(kind::K, 10)}, {{179, 200}, {10, 0}}, 0},
        HandlerCase{"C200_D5_whole", 33, {op(kind::C, 200), op(kind::D, 5)}, {{180, 200}, {5, 0}}, 0},
        HandlerCase{"T0_V1_threeEntries", 33, {op(kind::T, 0), op(kind::V, 1), op(kind::D, 7)},
                    {{175, 0}, {4, 1}, {16, 7}}, 0},
        HandlerCase{"C3_Z2_threeEntries", 33, {op(kind::C, 3), op(kind::Z, 2), op(kind::K, 9)},
                    {{182, 3}, {5, 2}, {17, 9}}, 0},
        HandlerCase{"T0_V1_twoEntries", 33, {op(kind::T, 0), op(kind::V, 1)}, {}, 1},
        HandlerCase{"T200_V1", 33, {op(kind::T, 200), op(kind::V, 1), op(kind::D, 7)}, {}, 1},
        HandlerCase{"T0_H5", 33, {op(kind::T, 0), op(kind::H, 5)}, {}, 1},
        HandlerCase{"C300_K32", 33, {op(kind::C, 300), op(kind::K32, k100000)}, {}, 1},
        HandlerCase{"M0_K5", 33, {op(kind::M, 0), op(kind::K, 5)}, {}, 1},
        HandlerCase{"TIMD_C5_D3", 36, {op(kind::C, 5), op(kind::D, 3)}, {{180, 5}, {16, 3}}, 0},
        HandlerCase{"TIMD_C250_D3", 36, {op(kind::C, 250), op(kind::D, 3)}, {{180, 250}, {16, 3}}, 0},
        HandlerCase{"TIMD_C5_K10", 36, {op(kind::C, 5), op(kind::K, 10)}, {{179, 5}, {10, 0}}, 0},
        HandlerCase{"TIMD_C5_K32", 36, {op(kind::C, 5), op(kind::K32, k100000)}, {{179, 5}, {0x86A0, 1}}, 0},
        HandlerCase{"TIMD_timer", 36, {op(kind::T, 5), op(kind::K, 10)}, {}, 1},
        HandlerCase{"TIMD_C5_H10", 36, {op(kind::C, 5), op(kind::H, 10)}, {}, 1},
        HandlerCase{"TIMD_M5", 36, {op(kind::M, 5), op(kind::D, 1)}, {}, 1}));

// An applied instruction's first item counts every item it writes, itself included: MOV 3, DMOV 4,
// DINC 2. A K32 or H32 operand writes code 21 or 22, then the whole value low word first, so H32
// −1 gives {0xFFFF, 0xFFFF}. NEG and DEZCPP write all their items and are still counted once.
INSTANTIATE_TEST_SUITE_P(
    Applied, Handlers,
    ::testing::Values(
        HandlerCase{"MOV_K10_D0", 120, {op(kind::K, 10), op(kind::D, 0)}, {{221, 3}, {17, 10}, {16, 0}}, 0},
        HandlerCase{"DMOV_K32_D10", 121, {op(kind::K32, k100000), op(kind::D, 10)},
                    {{222, 4}, {21, 0}, {0x86A0, 0x0001}, {16, 10}}, 0},
        HandlerCase{"DMOVP_H32", 123, {op(kind::H32, -1), op(kind::D, 0)}, {{224, 4}, {22, 0}, {0xFFFF, 0xFFFF}, {16, 0}}, 0},
        HandlerCase{"MOV_digitCountModifier", 120, {op(kind::DigitCount, 4), op(kind::X, 0), op(kind::D, 0)},
                    {{221, 4}, {3, 4}, {6, 0}, {16, 0}}, 0},
        HandlerCase{"DINC_D0", 85, {op(kind::D, 0)}, {{266, 2}, {16, 0}}, 0},
        HandlerCase{"DDECP_K32", 91, {op(kind::K32, -2)}, {{282, 3}, {21, 0}, {0xFFFE, 0xFFFF}}, 0},
        HandlerCase{"LDHI_not521", 354, {op(kind::D, 0), op(kind::K, 5)}, {{522, 3}, {16, 0}, {17, 5}}, 0},
        HandlerCase{"ORDCS", 395, {op(kind::D, 0), op(kind::D, 2)}, {{555, 3}, {16, 0}, {16, 2}}, 0},
        HandlerCase{"FMOVP_outOfOrderCode", 133, {op(kind::K, 0), op(kind::D, 1), op(kind::K, 2)},
                    {{235, 4}, {17, 0}, {16, 1}, {17, 2}}, 0},
        HandlerCase{"INITRP", 565, {op(kind::R, 0), op(kind::K, 1)}, {{727, 3}, {20, 0}, {17, 1}}, 0},
        HandlerCase{"NEG_D0_countedWithItems", 100, {op(kind::D, 0)}, {{305, 2}, {16, 0}}, 1},
        HandlerCase{"DEZCPP_counted", 59, {op(kind::D, 0), op(kind::D, 2), op(kind::D, 4), op(kind::M, 0)},
                    {{445, 5}, {16, 0}, {16, 2}, {16, 4}, {11, 0}}, 1}));

// Both a countUnsupported slot and an empty slot write nothing and count the instruction once,
// whatever its entries.
INSTANTIATE_TEST_SUITE_P(
    WithoutTranslation, Handlers,
    ::testing::Values(HandlerCase{"GRY", 112, {op(kind::D, 0), op(kind::D, 1)}, {}, 1},
                      HandlerCase{"PID_and_DHOUR", 262, {op(kind::D, 0)}, {}, 1},
                      HandlerCase{"classWithoutRow", 263, {}, {}, 1},
                      HandlerCase{"IRETP_emptySlot", 317, {}, {}, 1},
                      HandlerCase{"SRETP_emptySlot", 323, {}, {}, 1}));

// MOV needs three items, so starting three short of capacity fills the image exactly to
// kImageCapacity.
TEST(HandlerCapacity, AnInstructionThatDoesNotFitWritesNothing) {
    const std::vector<Operand> mov = {op(kind::K, 10), op(kind::D, 0)};
    const Dispatched fits = dispatchOne(120, mov, kImageCapacity - 3);
    EXPECT_EQ(fits.image->count, static_cast<std::int32_t>(kImageCapacity));
    EXPECT_EQ(fits.written.size(), 3u);

    // Each of these needs at least two items, so from one short of capacity nothing is written.
    // The count stays put, the last item stays empty, and the unsupported count is not raised.
    for (const auto& [classCode, entries] : std::vector<std::pair<std::uint16_t, std::vector<Operand>>>{
             {120, mov}, {100, {op(kind::D, 0), op(kind::D, 1)}}, {33, {op(kind::C, 200), op(kind::K, 1)}},
             {23, {}}, {324, {op(kind::K, 1), op(kind::K, 2)}}}) {
        const Dispatched full = dispatchOne(classCode, entries, kImageCapacity - 1);
        EXPECT_EQ(full.image->count, static_cast<std::int32_t>(kImageCapacity - 1)) << classCode;
        EXPECT_EQ(full.image->items.back(), CodeItem{}) << classCode;
        EXPECT_EQ(full.image->unsupportedCount, 0) << "a full image is a refusal, not an unsupported instruction";
    }
}

}  // namespace
}  // namespace codegen
