// The handler table as built from the instruction table: which slots have handlers, and cross-checks of
// the target codes against rules that hold for the whole table.
#include "codegen/handler_table.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

#include "codegen/timer_codes.h"

namespace codegen {
namespace {

std::set<int> slotsHolding(TranslationHandler handler) {
    std::set<int> slots;
    for (std::size_t i = 0; i < handlerTable.size(); ++i)
        if (handlerTable[i].handler == handler) slots.insert(static_cast<int>(i));
    return slots;
}

std::set<int> range(int first, int last) {
    std::set<int> slots;
    for (int i = first; i <= last; ++i) slots.insert(i);
    return slots;
}

TEST(HandlerTable, HasHandlersInExactly527SlotsAndKeepsTheRestEmpty) {
    // IRETP (317) and SRETP (323) stay empty here; the dispatch counts an instruction that reaches an
    // empty slot as having no translation (see Handlers.WriteTheItemsOrCount/IRETP_emptySlot).
    std::set<int> expectedEmpty = {0, 233, 317, 323, 325, 327};
    for (const auto& r : {range(37, 47), range(330, 351), range(364, 367), range(380, 383), range(574, 999)})
        expectedEmpty.insert(r.begin(), r.end());

    const std::set<int> empty = slotsHolding(emptyHandler);
    EXPECT_EQ(empty, expectedEmpty);
    EXPECT_EQ(handlerTable.size() - empty.size(), 527u);
    for (const auto& slot : handlerTable) EXPECT_NE(slot.codes, nullptr);
}

// The classes the decoder yields that the PLC does not execute (288), then those no token form carries (13).
constexpr std::array kWithoutTranslation = {
    112, 113, 114, 115, 116, 117, 118, 119, 173, 174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185,
    186, 187, 188, 189, 190, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208,
    209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 223, 224, 225, 226, 227, 228, 229, 230, 231,
    232, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 261, 262, 264, 265, 266,
    267, 268, 269, 270, 271, 272, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286, 287, 288,
    289, 290, 291, 294, 297, 298, 299, 300, 301, 302, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315,
    318, 319, 320, 321, 396, 397, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415,
    416, 417, 418, 419, 420, 421, 422, 423, 424, 425, 426, 427, 428, 429, 430, 431, 432, 433, 434, 435, 436,
    437, 438, 439, 440, 441, 442, 443, 444, 445, 446, 447, 448, 449, 450, 451, 452, 453, 454, 455, 456, 457,
    458, 459, 460, 461, 462, 463, 464, 465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 476, 477, 478,
    479, 480, 481, 482, 483, 484, 485, 486, 487, 489, 490, 491, 492, 493, 494, 495, 496, 497, 498, 499, 500,
    501, 502, 503, 504, 505, 507, 508, 509, 510, 511, 512, 513, 514, 515, 516, 517, 518, 519, 520, 521, 522,
    523, 524, 525, 526, 528, 530, 531, 533, 535, 537, 539, 541, 543, 545, 547, 548, 549, 550, 551, 552, 553,
    554, 555, 556, 557, 558, 559, 560, 566, 567, 568, 569, 570, 571, 572, 573,
        263, 488, 506, 527, 529, 532, 534, 536, 538, 540, 542, 544, 546,
    };

constexpr bool allDistinct(const auto& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t j = i + 1; j < values.size(); ++j)
            if (values[i] == values[j]) return false;
    return true;
}
static_assert(kWithoutTranslation.size() == 288 + 13 && allDistinct(kWithoutTranslation),
              "the list above names each of the 301 classes once");

TEST(HandlerTable, CountsExactlyTheClassesWithoutATranslation) {
    const std::set<int> expected(kWithoutTranslation.begin(), kWithoutTranslation.end());
    EXPECT_EQ(slotsHolding(countUnsupported), expected);
}

TEST(HandlerTable, CountsTheAppliedClassesThePlcCannotRun) {
    std::set<int> expected = {100, 101, 102, 103, 104, 105, 106, 107};  // NEG, INT and their forms
    for (const auto& r : {range(56, 59), range(76, 83), range(108, 111)}) expected.insert(r.begin(), r.end());
    EXPECT_EQ(slotsHolding(appliedItemsCounted), expected);
}

// The contact codes follow 64 + 6 × (class − 1) + the device's offset (X 0, Y 1, M 2, S 3, T 4, C 5).
TEST(HandlerTable, ContactCodesFollowTheirRule) {
    for (int classCode = 1; classCode <= 12; ++classCode) {
        const auto& slot = handlerTable[static_cast<std::size_t>(classCode)];
        ASSERT_EQ(slot.handler, singleItemByKind) << classCode;
        const auto& d = slot.codes->byDevice;
        const int base = 64 + 6 * (classCode - 1);
        EXPECT_EQ((std::vector<int>{d.X, d.Y, d.M, d.S, d.T, d.C}),
                  (std::vector<int>{base, base + 1, base + 2, base + 3, base + 4, base + 5}))
            << classCode;
        EXPECT_EQ((std::vector<int>{d.D, d.V, d.Z, d.P, d.I}), (std::vector<int>(5, 0))) << classCode;
    }
}

// Two classes never write the same code, except where the system means the same instruction: RST M and
// RSTB M (155), OUTS and SETS from 1536 on (OUT M 164, SET M 152). Code 521 is not used.
TEST(HandlerTable, EveryTargetCodeNamesOneInstruction) {
    std::map<int, std::set<std::string>> users;
    auto use = [&](int code, int classCode, const char* what) {
        if (code != 0) users[code].insert(std::to_string(classCode) + what);
    };
    for (std::size_t c = 0; c < handlerTable.size(); ++c) {
        const auto& codes = *handlerTable[c].codes;
        const int cls = static_cast<int>(c);
        use(codes.code, cls, "");
        use(codes.altCode, cls, " from 1536");
        const auto& d = codes.byDevice;
        for (const auto& [code, device] : std::vector<std::pair<int, const char*>>{
                 {d.X, " X"}, {d.Y, " Y"}, {d.M, " M"}, {d.S, " S"}, {d.T, " T"}, {d.C, " C"},
                 {d.D, " D"}, {d.V, " V"}, {d.Z, " Z"}, {d.P, " P"}, {d.I, " I"}})
            use(code, cls, device);
    }
    for (const auto& row : kTimCodes) use(row.code, 33, " timer table");
    for (const auto& row : kTimdCodes) use(row.code, 36, " TIMD table");

    const std::map<int, std::set<std::string>> shared = {
        {152, {"16 M", "30 from 1536"}},
        {155, {"17 M", "31 M"}},
        {164, {"15 M", "29 from 1536"}},
        {179, {"33 timer table", "36 TIMD table"}},
        {180, {"33 timer table", "36 TIMD table"}},
    };
    for (const auto& [code, names] : users) {
        const auto it = shared.find(code);
        if (it != shared.end())
            EXPECT_EQ(names, it->second) << code;
        else
            EXPECT_EQ(names.size(), 1u) << "code " << code << " is written by " << *names.begin() << " and "
                                        << *names.rbegin();
    }
    EXPECT_EQ(users.count(521), 0u);
}

}  // namespace
}  // namespace codegen
