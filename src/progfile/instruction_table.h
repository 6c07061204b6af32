// The one instruction table: every token form that names an instruction, with its name, class code,
// operand count and translation. The decoder, the listing and the code generation all read these rows;
// nothing else names instructions. Rows are ordered by code byte so that a lookup scans only its own group.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "progfile/operand_kinds.h"

namespace progfile {

// A row's form is the token shape it accepts. matches() in instruction_table.cpp compares the
// token's type and, depending on the form, its value and fifth byte with the row's. One code byte
// can hold rows of several forms, and the form is what tells them apart. For example, code 32
// holds OUT as Basic3 and OUTS as Basic4 with value 2. A 3-byte token with code 32 is OUT, and a
// 4-byte one with value byte 2 is OUTS.
enum class Form : std::uint8_t {
    // Accepts only a type-3 token, and the row's value and fifth are not compared, which is why
    // such rows carry 0 in both. It is used where the same code byte also has Basic4 rows, as for
    // OUT, SET and RST, so that the 4-byte tokens stay free for those rows.
    Basic3,    // 3-byte token
    // Accepts a type-3 or type-4 token and ignores the value byte, so a code-0 token is LD
    // whatever its fourth byte holds. A code byte with a Basic34 row takes every 4-byte token of
    // that code, so such groups hold no Basic4 rows beside it.
    Basic34,   // 3-byte token, or 4-byte token with any value byte
    // Only a type-4 token whose value byte equals the row's value. Code 33 shows the split: value
    // 3 matches TIM and value 5 matches TIMD. Any other value byte with code 33 matches no row, so
    // the decoder reports Nothing for it.
    Basic4,    // 4-byte token whose value byte equals `value`
    // Type, 16-bit value and fifth byte must all agree. The code-64 rows come in threes that share
    // a value and differ only in the fifth byte. For example, 0x0005 with fifth 16, 17 and 18 is
    // LDEQ, ANDEQ and OREQ. A type-6 token with any other fifth byte matches none of them.
    Compare6,  // 6-byte compare contact: 16-bit `value`, and the fifth byte selects load/and/or
    // Type 5 and an equal 16-bit value; the row's fifth column is not compared and stays 0. For
    // example, code 73 value 0x2807 is ADD.
    Plain5,    // 5-byte applied instruction with 16-bit `value`
    // Type 6 and an equal value; unlike Compare6, any fifth byte is accepted. Plain5 and P6 rows
    // mostly come in pairs that share a value, such as code 72 value 0x0607 with CMP as Plain5 and
    // CMPP as P6, so the token's length alone picks the P form.
    P6,        // 6-byte P form of an applied instruction; its fifth byte is not looked at
};

// Class code of a form that the listing names but the decoder does not recognise.
inline constexpr std::uint16_t kListingOnly = 0;

// END ends the program for every reader.
inline constexpr std::uint16_t kEndClass = 23;

// Class codes run from 1 to this; the handler table has room for all of them and more.
inline constexpr std::uint16_t kHighestClass = 573;

// Fifth byte of a compare contact.
inline constexpr std::uint8_t kCompareLoad = 16;
// Fifth byte 17 selects the AND form; the code-64 rows write this value as the literal 17 in their
// fifth column.
inline constexpr std::uint8_t kCompareAnd = 17;
// Fifth byte 18 selects the OR form, again written as the literal 18 in the rows.
inline constexpr std::uint8_t kCompareOr = 18;

// How the code generation translates a class. The codes are the PLC's own instruction codes, written into
// the `code` word of an image item.
enum class Handler : std::uint8_t {
    // The default of Translation and what tr::none() returns. The code generation counts an
    // instruction with this handler as having no translation, and writes nothing for it. IRETP,
    // SRETP, FORP and NEXTP are the rows that carry it.
    None,            // no handler: the slot keeps the empty handler
    // Reads neither `code` nor `byDevice`; every tr::unsupported() row leaves them 0. It covers
    // most applied instructions of the table, for example the BKCOM, string and floating-point
    // rows, and the shift and search rows.
    Unsupported,     // the PLC has no such instruction: counted, nothing written
    // Reads only `byDevice`, through codeFor on the first operand's kind. For example, LD with an
    // X operand gives 64 and with a C operand gives 69. A D operand gives 0, because LD's row sets
    // no D code.
    ByKind,          // one item: the code that the first operand's device selects, and its number
    // Reads only `code`, whatever device the first operand names. For example, CJ always writes
    // 200 and CALLP 203, each with the operand's number as the item's second word.
    AnyKind,         // one item: `code` and the first operand's number, whatever its device
    // Reads only `code`, and the second word is always 0. Every Fixed row takes no operand, for
    // example ORB (137), MPS (138), FEND (208) and RET (186).
    Fixed,           // one item: `code` and 0
    // The head item carries `code` and a length, and each operand entry follows as its own item.
    // For example, ADD (249) with three operands gives a head and three entry items; entries from
    // modifiers add items too.
    Applied,         // a head item (`code`, length) and one item per operand entry
    // Writes what Applied writes and also adds one to the unsupported count. DEADD (450), NEG
    // (305) and INT (460) are rows of this kind.
    AppliedCounted,  // as Applied, then counted as unsupported: the PLC cannot run what it would receive
    // OUTS is byValue(166, 164), so an operand numbered 12 writes 166 and one numbered 1600 writes
    // 164. SETS, byValue(153, 152), gives 153 below 1536 and 152 from 1536 on.
    ByValue,         // one item: `code` for numbers below 1536, `altCode` from 1536 on (OUTS, SETS)
    // Reads `byDevice`, keyed by the second operand rather than the first. MC is the only row that
    // uses it: a Y operand gives 141 and an M operand gives 142, and any other device gives 0.
    MasterControl,   // two items; the second operand's device selects the code
    // Reads no field of Translation; TIM's codes come from the code generation's own table, chosen
    // by device, number range and set-value kind.
    Timer,           // TIM: codes by device, number range and set-value kind (the code generation's table)
    // Also reads no field. Because the handler differs, the TIM and TIMD rows (classes 33 and 36)
    // are told apart by the handler alone, since both carry zero codes.
    TimerD,          // TIMD: likewise
    // Like Applied, but the head's second word is the entry count, not a length. FOR (211) is the
    // only row with it.
    Loop,            // FOR: a head item (`code`, entry count) and one item per entry
    // END's row gives 162, followed by an item whose words are all 0. Its class 23 is kEndClass,
    // and its code byte 52 is kEndCode in file_format.h.
    End,             // END: (`code`, 0) and an all-zero item
};

// Target code per operand device; 0 where the device has no code.
struct DeviceCodes {
    // One code per device letter, all 0 unless a row's designated initializer sets it, so a row
    // names only the devices that have a code. For example, OUT sets Y = 163 and M = 164 and
    // leaves the other nine fields 0.
    std::uint16_t X = 0, Y = 0, M = 0, S = 0, T = 0, C = 0, D = 0, V = 0, Z = 0, P = 0, I = 0;

    // Maps an operand kind from operand_kinds.h to its field. Any other kind, NoDevice among them,
    // returns 0 through the default branch. That is the same answer as a listed device without a
    // code, so a result of 0 does not tell the two cases apart.
    constexpr std::uint16_t codeFor(std::uint16_t k) const {
        switch (k) {
            case kind::X: return X;
            case kind::Y: return Y;
            case kind::M: return M;
            case kind::S: return S;
            case kind::T: return T;
            case kind::C: return C;
            case kind::D: return D;
            case kind::V: return V;
            case kind::Z: return Z;
            case kind::P: return P;
            case kind::I: return I;
            default: return 0;
        }
    }
    // Compares all eleven fields. Translation's equality uses it, so two ByKind rows agree only
    // when every device maps to the same code.
    constexpr bool operator==(const DeviceCodes&) const = default;
};

// A handler together with the codes it reads. Built through tr, a translation keeps 0 in every
// field its handler does not read. Two rows with the same handler and the same codes therefore
// compare equal, which is what sharedClassesAgree checks.
struct Translation {
    // None by default, so a value-initialised Translation, as tr::none() returns, means no
    // handler.
    Handler handler = Handler::None;
    // Read by AnyKind, Fixed, Applied, AppliedCounted, Loop and End, and by ByValue for operand
    // numbers below 1536.
    std::uint16_t code = 0;
    // Read only by ByValue: the code for operand numbers from 1536 on.
    std::uint16_t altCode = 0;
    // Read only by ByKind (the first operand's device) and MasterControl (the second operand's
    // device).
    DeviceCodes byDevice{};

    // Member-wise, byDevice included; the static_assert on sharedClassesAgree compiles only if
    // rows that share a class compare equal here.
    constexpr bool operator==(const Translation&) const = default;
};

// Short constructors so that the translation column reads like a table of codes.
namespace tr {
// Handler::None with every code 0, which equals a default-constructed Translation.
constexpr Translation none() { return {}; }
// Sets the handler only; the code fields stay 0 and are never read for this handler.
constexpr Translation unsupported() { return {.handler = Handler::Unsupported}; }
// Devices that `codes` leaves out map to 0; `code` and `altCode` stay 0.
constexpr Translation byKind(DeviceCodes codes) { return {.handler = Handler::ByKind, .byDevice = codes}; }
// The first operand's device is ignored; for example anyKind(143) is MCR's code for any device.
constexpr Translation anyKind(std::uint16_t code) { return {.handler = Handler::AnyKind, .code = code}; }
// Used only by rows with 0 operands, for example fixed(144) for INV.
constexpr Translation fixed(std::uint16_t code) { return {.handler = Handler::Fixed, .code = code}; }
// `code` is written into the head item, for example applied(213) for CMP.
constexpr Translation applied(std::uint16_t code) { return {.handler = Handler::Applied, .code = code}; }
// Same fields as applied; only the handler differs, so applied(x) and appliedCounted(x) do not
// compare equal.
constexpr Translation appliedCounted(std::uint16_t code) { return {.handler = Handler::AppliedCounted, .code = code}; }
// `below` goes to `code` and `from` to `altCode`: the code for operand numbers under 1536 and the
// code from 1536 on.
constexpr Translation byValue(std::uint16_t below, std::uint16_t from) {
    return {.handler = Handler::ByValue, .code = below, .altCode = from};
}
// Only the handler and the device codes; `code` stays 0 because both items take their codes from
// `byDevice`.
constexpr Translation masterControl(DeviceCodes codes) {
    return {.handler = Handler::MasterControl, .byDevice = codes};
}
// No codes here; TIM's items come from the code generation's timer table.
constexpr Translation timer() { return {.handler = Handler::Timer}; }
// Likewise codeless; a separate handler from timer(), so the two translations compare unequal.
constexpr Translation timerD() { return {.handler = Handler::TimerD}; }
// The head code of FOR; the entry count and the entry items are added by the handler.
constexpr Translation loop(std::uint16_t code) { return {.handler = Handler::Loop, .code = code}; }
// END's code; the all-zero second item is the handler's own and is not stored in the row.
constexpr Translation end(std::uint16_t code) { return {.handler = Handler::End, .code = code}; }
}  // namespace tr

// One table line. It holds what a token must carry to match (code, form, value, fifth), the
// listing's name, and the class and operand count the decoder reports. It also holds how the code
// generation translates the class.
struct InstructionRow {
    // The token's code byte. Rows must be sorted by it, and it must be below 128; the
    // static_assert on the index checks both, and instructionGroup relies on them.
    std::uint8_t code;
    // Which token lengths this row accepts and which of value and fifth are compared.
    Form form;
    // Compared by Basic4 (one byte), Compare6, Plain5 and P6 (16 bits); Basic3 and Basic34 rows
    // carry 0 and ignore it.
    std::uint16_t value;
    // Compared only by Compare6, where 16, 17 and 18 select the load, AND and OR forms; every
    // other row carries 0.
    std::uint8_t fifth;
    // The text the listing shows; names are not unique across rows, for example two SORT rows with
    // different values.
    std::string_view name;
    // Copied by the decoder into DecodedToken::classCode and must not exceed kHighestClass.
    // kListingOnly (0) makes the decoder report Nothing. Several rows may share one class, such as
    // SFR and SFRP (531), and then they must have equal translations.
    std::uint16_t classCode;
    // Copied by the decoder into DecodedToken::operandCount when this row matches.
    std::uint8_t operands;
    // Read by the code generation through the class code; rows sharing a class must agree here,
    // which the assert below checks.
    Translation translation;
};

// The translation column: `tr::none()` leaves a class without a handler (IRETP and SRETP, and the forms the
// decoder does not recognise); the code generation counts such an instruction as having no translation.
// clang-format off
inline constexpr InstructionRow kInstructionRows[] = {
//  code  form          value  fifth  name                 class  operands  translation
    {  0, Form::Basic34,  0,       0, "LD",                   1, 1, tr::byKind({.X = 64, .Y = 65, .M = 66, .S = 67, .T = 68, .C = 69})},
    {  1, Form::Basic34,  0,       0, "LDI",                  2, 1, tr::byKind({.X = 70, .Y = 71, .M = 72, .S = 73, .T = 74, .C = 75})},
    {  2, Form::Basic4,   2,       0, "LDP",                  3, 1, tr::byKind({.X = 76, .Y = 77, .M = 78, .S = 79, .T = 80, .C = 81})},
    {  3, Form::Basic4,   2,       0, "LDF",                  4, 1, tr::byKind({.X = 82, .Y = 83, .M = 84, .S = 85, .T = 86, .C = 87})},
    {  6, Form::Basic34,  0,       0, "OR",                   9, 1, tr::byKind({.X = 112, .Y = 113, .M = 114, .S = 115, .T = 116, .C = 117})},
    {  7, Form::Basic34,  0,       0, "ORI",                 10, 1, tr::byKind({.X = 118, .Y = 119, .M = 120, .S = 121, .T = 122, .C = 123})},
    {  8, Form::Basic4,   2,       0, "ORP",                 11, 1, tr::byKind({.X = 124, .Y = 125, .M = 126, .S = 127, .T = 128, .C = 129})},
    {  9, Form::Basic4,   2,       0, "ORF",                 12, 1, tr::byKind({.X = 130, .Y = 131, .M = 132, .S = 133, .T = 134, .C = 135})},
    { 12, Form::Basic34,  0,       0, "AND",                  5, 1, tr::byKind({.X = 88, .Y = 89, .M = 90, .S = 91, .T = 92, .C = 93})},
    { 13, Form::Basic34,  0,       0, "ANI",                  6, 1, tr::byKind({.X = 94, .Y = 95, .M = 96, .S = 97, .T = 98, .C = 99})},
    { 14, Form::Basic4,   2,       0, "ANDP",                 7, 1, tr::byKind({.X = 100, .Y = 101, .M = 102, .S = 103, .T = 104, .C = 105})},
    { 15, Form::Basic4,   2,       0, "ANDF",                 8, 1, tr::byKind({.X = 106, .Y = 107, .M = 108, .S = 109, .T = 110, .C = 111})},
    { 18, Form::Basic34,  0,       0, "MEP",                 34, 0, tr::fixed(149)},
    { 19, Form::Basic34,  0,       0, "MEF",                 35, 0, tr::fixed(150)},
    { 20, Form::Basic34,  0,       0, "INV",                 21, 0, tr::fixed(144)},
    { 24, Form::Basic34,  0,       0, "ORB",                 14, 0, tr::fixed(137)},
    { 25, Form::Basic34,  0,       0, "ANB",                 13, 0, tr::fixed(136)},
    { 26, Form::Basic34,  0,       0, "MPS",                 18, 0, tr::fixed(138)},
    { 27, Form::Basic34,  0,       0, "MRD",                 19, 0, tr::fixed(139)},
    { 28, Form::Basic34,  0,       0, "MPP",                 20, 0, tr::fixed(140)},
    { 32, Form::Basic3,   0,       0, "OUT",                 15, 1, tr::byKind({.Y = 163, .M = 164})},
    { 32, Form::Basic4,   2,       0, "OUTS",                29, 1, tr::byValue(166, 164)},
    { 33, Form::Basic4,   3,       0, "TIM",                 33, 2, tr::timer()},
    { 33, Form::Basic4,   5,       0, "TIMD",                36, 2, tr::timerD()},
    { 35, Form::Basic3,   0,       0, "SET",                 16, 1, tr::byKind({.Y = 151, .M = 152})},
    { 35, Form::Basic4,   2,       0, "SETS",                30, 1, tr::byValue(153, 152)},
    { 36, Form::Basic3,   0,       0, "RST",                 17, 1, tr::byKind({.Y = 154, .M = 155})},
    { 36, Form::Basic4,   2,       0, "RSTB",                31, 1, tr::byKind({.M = 155, .S = 156, .T = 157, .C = 158})},
    { 36, Form::Basic4,   3,       0, "RSTW",                32, 1, tr::byKind({.D = 159, .V = 160, .Z = 161})},
    { 37, Form::Basic4,   2,       0, "FLS",                 25, 1, tr::byKind({.Y = 145, .M = 146})},
    { 38, Form::Basic4,   2,       0, "FLF",                 26, 1, tr::byKind({.Y = 147, .M = 148})},
    { 44, Form::Basic4,   3,       0, "MC",                  27, 2, tr::masterControl({.Y = 141, .M = 142})},
    { 48, Form::Basic4,   2,       0, "MCR",                 28, 1, tr::anyKind(143)},
    { 51, Form::Basic34,  0,       0, "FEND",                22, 0, tr::fixed(208)},
    { 52, Form::Basic34,  0,       0, "END",                 23, 0, tr::end(162)},
    { 60, Form::Basic34,  0,       0, "LINE",                24, 1, tr::byKind({.P = 30, .I = 31})},
    { 64, Form::Compare6, 0x0005, 16, "LDEQ",               352, 2, tr::applied(519)},
    { 64, Form::Compare6, 0x0005, 17, "ANDEQ",              368, 2, tr::applied(532)},
    { 64, Form::Compare6, 0x0005, 18, "OREQ",               384, 2, tr::applied(544)},
    { 64, Form::Compare6, 0x0105, 16, "LDNE",               358, 2, tr::applied(526)},
    { 64, Form::Compare6, 0x0105, 17, "ANDNE",              374, 2, tr::applied(538)},
    { 64, Form::Compare6, 0x0105, 18, "ORNE",               390, 2, tr::applied(550)},
    { 64, Form::Compare6, 0x0205, 16, "LDHI",               354, 2, tr::applied(522)},
    { 64, Form::Compare6, 0x0205, 17, "ANDHI",              370, 2, tr::applied(534)},
    { 64, Form::Compare6, 0x0205, 18, "ORHI",               386, 2, tr::applied(546)},
    { 64, Form::Compare6, 0x0305, 16, "LDCS",               362, 2, tr::applied(530)},
    { 64, Form::Compare6, 0x0305, 17, "ANDCS",              378, 2, tr::applied(542)},
    { 64, Form::Compare6, 0x0305, 18, "ORCS",               394, 2, tr::applied(554)},
    { 64, Form::Compare6, 0x0405, 16, "LDLO",               356, 2, tr::applied(524)},
    { 64, Form::Compare6, 0x0405, 17, "ANDLO",              372, 2, tr::applied(536)},
    { 64, Form::Compare6, 0x0405, 18, "ORLO",               388, 2, tr::applied(548)},
    { 64, Form::Compare6, 0x0505, 16, "LDLS",               360, 2, tr::applied(528)},
    { 64, Form::Compare6, 0x0505, 17, "ANDLS",              376, 2, tr::applied(540)},
    { 64, Form::Compare6, 0x0505, 18, "ORLS",               392, 2, tr::applied(552)},
    { 64, Form::Compare6, 0x0609, 16, "LDDEQ",              353, 2, tr::applied(520)},
    { 64, Form::Compare6, 0x0609, 17, "ANDDEQ",             369, 2, tr::applied(533)},
    { 64, Form::Compare6, 0x0609, 18, "ORDEQ",              385, 2, tr::applied(545)},
    { 64, Form::Compare6, 0x0709, 16, "LDDNE",              359, 2, tr::applied(527)},
    { 64, Form::Compare6, 0x0709, 17, "ANDDNE",             375, 2, tr::applied(539)},
    { 64, Form::Compare6, 0x0709, 18, "ORDNE",              391, 2, tr::applied(551)},
    { 64, Form::Compare6, 0x0809, 16, "LDDHE",              355, 2, tr::applied(523)},
    { 64, Form::Compare6, 0x0809, 17, "ANDDHE",             371, 2, tr::applied(535)},
    { 64, Form::Compare6, 0x0809, 18, "ORDHE",              387, 2, tr::applied(547)},
    { 64, Form::Compare6, 0x0909, 16, "LDDCS",              363, 2, tr::applied(531)},
    { 64, Form::Compare6, 0x0909, 17, "ANDDCS",             379, 2, tr::applied(543)},
    { 64, Form::Compare6, 0x0909, 18, "ORDCS",              395, 2, tr::applied(555)},
    { 64, Form::Compare6, 0x0A09, 16, "LDDLO",              357, 2, tr::applied(525)},
    { 64, Form::Compare6, 0x0A09, 17, "ANDDLO",             373, 2, tr::applied(537)},
    { 64, Form::Compare6, 0x0A09, 18, "ORDLO",              389, 2, tr::applied(549)},
    { 64, Form::Compare6, 0x0B09, 16, "LDDLS",              361, 2, tr::applied(529)},
    { 64, Form::Compare6, 0x0B09, 17, "ANDDLS",             377, 2, tr::applied(541)},
    { 64, Form::Compare6, 0x0B09, 18, "ORDLS",              393, 2, tr::applied(553)},
    { 72, Form::Plain5,   0x0009,  0, "BKCOM=",             501, 4, tr::unsupported()},
    { 72, Form::P6,       0x0009,  0, "BKCOM=P",            502, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0109,  0, "BKCOM<>",            513, 4, tr::unsupported()},
    { 72, Form::P6,       0x0109,  0, "BKCOM<>P",           514, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0209,  0, "BKCOM>",             505, 4, tr::unsupported()},
    { 72, Form::P6,       0x0209,  0, "BKCOM>P",            505, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0309,  0, "BKCOM>=",            521, 4, tr::unsupported()},
    { 72, Form::P6,       0x0309,  0, "BKCOM>=",            522, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0409,  0, "BKCOM<",             509, 4, tr::unsupported()},
    { 72, Form::P6,       0x0409,  0, "BKCOM<P",            510, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0509,  0, "BKCOM<=",            517, 4, tr::unsupported()},
    { 72, Form::P6,       0x0509,  0, "BKCOM<=P",           518, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0607,  0, "CMP",                 48, 3, tr::applied(213)},
    { 72, Form::P6,       0x0607,  0, "CMPP",                50, 3, tr::applied(215)},
    { 72, Form::Plain5,   0x070D,  0, "DCMP",                49, 3, tr::applied(214)},
    { 72, Form::P6,       0x070D,  0, "DCMPP",               51, 3, tr::applied(216)},
    { 72, Form::Plain5,   0x0809,  0, "ZCP",                 52, 4, tr::applied(217)},
    { 72, Form::P6,       0x0809,  0, "ZCPP",                54, 4, tr::applied(219)},
    { 72, Form::Plain5,   0x0911,  0, "DZCP",                53, 4, tr::applied(218)},
    { 72, Form::P6,       0x0911,  0, "DZCPP",               55, 4, tr::applied(220)},
    { 72, Form::Plain5,   0x0A0D,  0, "DECMP",               56, 3, tr::appliedCounted(442)},
    { 72, Form::P6,       0x0A0D,  0, "DECMPP",              58, 3, tr::appliedCounted(443)},
    { 72, Form::Plain5,   0x0B11,  0, "DEZCP",               57, 4, tr::appliedCounted(444)},
    { 72, Form::P6,       0x0B11,  0, "DEZCPP",              59, 4, tr::appliedCounted(445)},
    { 72, Form::Plain5,   0x0C11,  0, "DBKCOM=",            503, 4, tr::unsupported()},
    { 72, Form::P6,       0x0C11,  0, "DBKCOM=P",           504, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0D11,  0, "DBKCOM<>",           515, 4, tr::unsupported()},
    { 72, Form::P6,       0x0D11,  0, "DBKCOM<>P",          516, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x0E11,  0, "DBKCOM>",            507, 4, tr::unsupported()},
    { 72, Form::P6,       0x0E11,  0, "DBKCOM>P",           508, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x1011,  0, "DBKCOM<",            511, 4, tr::unsupported()},
    { 72, Form::P6,       0x1011,  0, "DBKCOM<P",           512, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x110F,  0, "DBKCOM>=",           523, 4, tr::unsupported()},
    { 72, Form::P6,       0x110F,  0, "DBKCOM>=P",          524, 4, tr::unsupported()},
    { 72, Form::Plain5,   0x1111,  0, "DBKCOM<=",           519, 4, tr::unsupported()},
    { 72, Form::P6,       0x1111,  0, "DBKCOM<=P",          520, 4, tr::unsupported()},
    { 73, Form::Plain5,   0x2307,  0, "$+",                 499, 3, tr::unsupported()},
    { 73, Form::P6,       0x2307,  0, "$+P",                500, 3, tr::unsupported()},
    { 73, Form::Plain5,   0x2609,  0, "BK+",                491, 4, tr::unsupported()},
    { 73, Form::P6,       0x2609,  0, "BK+P",               492, 4, tr::unsupported()},
    { 73, Form::Plain5,   0x2709,  0, "BK-",                495, 4, tr::unsupported()},
    { 73, Form::P6,       0x2709,  0, "BK-P",               496, 4, tr::unsupported()},
    { 73, Form::Plain5,   0x2807,  0, "ADD",                 60, 3, tr::applied(249)},
    { 73, Form::P6,       0x2807,  0, "ADDP",                62, 3, tr::applied(251)},
    { 73, Form::Plain5,   0x290D,  0, "DADD",                61, 3, tr::applied(250)},
    { 73, Form::P6,       0x290D,  0, "DADDP",               63, 3, tr::applied(252)},
    { 73, Form::Plain5,   0x2A07,  0, "SUB",                 64, 3, tr::applied(253)},
    { 73, Form::P6,       0x2A07,  0, "SUBP",                66, 3, tr::applied(255)},
    { 73, Form::Plain5,   0x2B0D,  0, "DSUB",                65, 3, tr::applied(254)},
    { 73, Form::P6,       0x2B0D,  0, "DSUBP",               67, 3, tr::applied(256)},
    { 73, Form::Plain5,   0x2C07,  0, "MUL",                 68, 3, tr::applied(257)},
    { 73, Form::P6,       0x2C07,  0, "MULP",                70, 3, tr::applied(259)},
    { 73, Form::Plain5,   0x2D0D,  0, "DMUL",                69, 3, tr::applied(258)},
    { 73, Form::P6,       0x2D0D,  0, "DMULP",               71, 3, tr::applied(260)},
    { 73, Form::Plain5,   0x2E07,  0, "DIV",                 72, 3, tr::applied(261)},
    { 73, Form::P6,       0x2E07,  0, "DIVP",                74, 3, tr::applied(263)},
    { 73, Form::Plain5,   0x2F0D,  0, "DDIV",                73, 3, tr::applied(262)},
    { 73, Form::P6,       0x2F0D,  0, "DDIVP",               75, 3, tr::applied(264)},
    { 73, Form::Plain5,   0x300D,  0, "DEADD",               76, 3, tr::appliedCounted(450)},
    { 73, Form::P6,       0x300D,  0, "DEADDP",              80, 3, tr::appliedCounted(451)},
    { 73, Form::Plain5,   0x310D,  0, "DESUB",               77, 3, tr::appliedCounted(452)},
    { 73, Form::P6,       0x310D,  0, "DESUBP",              81, 3, tr::appliedCounted(453)},
    { 73, Form::Plain5,   0x320D,  0, "DEMUL",               78, 3, tr::appliedCounted(454)},
    { 73, Form::P6,       0x320D,  0, "DEMULP",              82, 3, tr::appliedCounted(455)},
    { 73, Form::Plain5,   0x330D,  0, "DEDIV",               79, 3, tr::appliedCounted(456)},
    { 73, Form::P6,       0x330D,  0, "DEDIVP",              83, 3, tr::appliedCounted(457)},
    { 73, Form::Plain5,   0x3411,  0, "DBK+",               493, 4, tr::unsupported()},
    { 73, Form::P6,       0x3411,  0, "DBK+P",              494, 4, tr::unsupported()},
    { 73, Form::Plain5,   0x3511,  0, "DBK-",               497, 4, tr::unsupported()},
    { 73, Form::P6,       0x3511,  0, "DBK-P",              498, 4, tr::unsupported()},
    { 74, Form::Plain5,   0x0003,  0, "INC",                 84, 1, tr::byKind({.T = 269, .C = 270, .D = 271, .V = 272, .Z = 273})},
    { 74, Form::P6,       0x0003,  0, "INCP",                86, 1, tr::byKind({.T = 274, .C = 275, .D = 276, .V = 277, .Z = 278})},
    { 74, Form::Plain5,   0x0105,  0, "DINC",                85, 1, tr::applied(266)},
    { 74, Form::P6,       0x0105,  0, "DINCP",               87, 1, tr::applied(268)},
    { 74, Form::Plain5,   0x0203,  0, "DEC",                 88, 1, tr::byKind({.T = 283, .C = 284, .D = 285, .V = 286, .Z = 287})},
    { 74, Form::P6,       0x0203,  0, "DECP",                90, 1, tr::byKind({.T = 288, .C = 289, .D = 290, .V = 291, .Z = 292})},
    { 74, Form::Plain5,   0x0305,  0, "DDEC",                89, 1, tr::applied(280)},
    { 74, Form::P6,       0x0305,  0, "DDECP",               91, 1, tr::applied(282)},
    { 75, Form::Plain5,   0x0005,  0, "BCD",                 92, 2, tr::applied(241)},
    { 75, Form::P6,       0x0005,  0, "BCDP",                94, 2, tr::applied(243)},
    { 75, Form::Plain5,   0x0109,  0, "DBCD",                93, 2, tr::applied(242)},
    { 75, Form::P6,       0x0109,  0, "DBCDP",               95, 2, tr::applied(244)},
    { 75, Form::Plain5,   0x0205,  0, "BIN",                 96, 2, tr::applied(245)},
    { 75, Form::P6,       0x0205,  0, "BINP",                98, 2, tr::applied(247)},
    { 75, Form::Plain5,   0x0309,  0, "DBIN",                97, 2, tr::applied(246)},
    { 75, Form::P6,       0x0309,  0, "DBINP",               99, 2, tr::applied(248)},
    { 75, Form::Plain5,   0x0405,  0, "INT",                104, 2, tr::appliedCounted(460)},
    { 75, Form::P6,       0x0405,  0, "INTP",               106, 2, tr::appliedCounted(462)},
    { 75, Form::Plain5,   0x0509,  0, "DINT",               105, 2, tr::appliedCounted(461)},
    { 75, Form::P6,       0x0509,  0, "DINTP",              107, 2, tr::appliedCounted(463)},
    { 75, Form::Plain5,   0x0A05,  0, "GRY",                112, 2, tr::unsupported()},
    { 75, Form::P6,       0x0A05,  0, "GRYP",               114, 2, tr::unsupported()},
    { 75, Form::Plain5,   0x0B09,  0, "DGRY",               113, 2, tr::unsupported()},
    { 75, Form::P6,       0x0B09,  0, "DGRYP",              115, 2, tr::unsupported()},
    { 75, Form::Plain5,   0x0C05,  0, "GBIN",               116, 2, tr::unsupported()},
    { 75, Form::P6,       0x0C05,  0, "GBINP",              118, 2, tr::unsupported()},
    { 75, Form::Plain5,   0x0D09,  0, "DGBIN",              117, 2, tr::unsupported()},
    { 75, Form::P6,       0x0D09,  0, "DGBINP",             119, 2, tr::unsupported()},
    { 75, Form::Plain5,   0x0E03,  0, "NEG",                100, 1, tr::appliedCounted(305)},
    { 75, Form::P6,       0x0E03,  0, "NEGP",               102, 1, tr::appliedCounted(307)},
    { 75, Form::Plain5,   0x0F05,  0, "DNEG",               101, 1, tr::appliedCounted(306)},
    { 75, Form::P6,       0x0F05,  0, "DNEGP",              103, 1, tr::appliedCounted(308)},
    { 75, Form::Plain5,   0x1309,  0, "DEBCD",              108, 2, tr::appliedCounted(446)},
    { 75, Form::P6,       0x1309,  0, "DEBCDP",             109, 2, tr::appliedCounted(447)},
    { 75, Form::Plain5,   0x1409,  0, "DEBIN",              110, 2, tr::appliedCounted(448)},
    { 75, Form::P6,       0x1409,  0, "DEBINP",             111, 2, tr::appliedCounted(449)},
    { 75, Form::Plain5,   0x1505,  0, "DENEG",              445, 1, tr::unsupported()},
    { 75, Form::P6,       0x1505,  0, "DENEGP",             446, 1, tr::unsupported()},
    { 76, Form::Plain5,   0x0005,  0, "MOV",                120, 2, tr::applied(221)},
    { 76, Form::P6,       0x0005,  0, "MOVP",               122, 2, tr::applied(223)},
    { 76, Form::Plain5,   0x0109,  0, "DMOV",               121, 2, tr::applied(222)},
    { 76, Form::P6,       0x0109,  0, "DMOVP",              123, 2, tr::applied(224)},
    { 76, Form::Plain5,   0x0305,  0, "$MOV",               525, 2, tr::unsupported()},
    { 76, Form::P6,       0x0305,  0, "$MOVP",              526, 2, tr::unsupported()},
    { 76, Form::Plain5,   0x0405,  0, "CML",                126, 2, tr::applied(227)},
    { 76, Form::P6,       0x0405,  0, "CMLP",               128, 2, tr::applied(229)},
    { 76, Form::Plain5,   0x0509,  0, "DCML",               127, 2, tr::applied(228)},
    { 76, Form::P6,       0x0509,  0, "DCMLP",              129, 2, tr::applied(230)},
    { 76, Form::Plain5,   0x0607,  0, "BMOV",               130, 3, tr::applied(231)},
    { 76, Form::P6,       0x0607,  0, "BMOVP",              131, 3, tr::applied(232)},
    { 76, Form::Plain5,   0x0707,  0, "FMOV",               132, 3, tr::applied(233)},
    { 76, Form::P6,       0x0707,  0, "FMOVP",              133, 3, tr::applied(235)},
    { 76, Form::Plain5,   0x0805,  0, "XCH",                136, 2, tr::applied(237)},
    { 76, Form::P6,       0x0805,  0, "XCHP",               138, 2, tr::applied(239)},
    { 76, Form::Plain5,   0x0909,  0, "DXCH",               137, 2, tr::applied(238)},
    { 76, Form::P6,       0x0909,  0, "DXCHP",              139, 2, tr::applied(240)},
    { 76, Form::Plain5,   0x0B03,  0, "SWAP",               140, 1, tr::applied(470)},
    { 76, Form::P6,       0x0B03,  0, "SWAPP",              142, 1, tr::applied(472)},
    { 76, Form::Plain5,   0x0C0B,  0, "SMOV",               124, 5, tr::applied(225)},
    { 76, Form::P6,       0x0C0B,  0, "SMOVP",              125, 5, tr::applied(226)},
    { 76, Form::Plain5,   0x0D05,  0, "DSWAP",              141, 1, tr::applied(471)},
    { 76, Form::P6,       0x0D05,  0, "DSWAPP",             143, 1, tr::applied(473)},
    { 76, Form::Plain5,   0x0E0D,  0, "DFMOV",              134, 3, tr::applied(234)},
    { 76, Form::P6,       0x0E0D,  0, "DFMOVP",             135, 3, tr::applied(236)},
    { 77, Form::Plain5,   0x0003,  0, "CJ",                 144, 1, tr::anyKind(200)},
    { 77, Form::P6,       0x0003,  0, "CJP",                145, 1, tr::anyKind(201)},
    { 78, Form::Plain5,   0x0105,  0, "REF",                146, 2, tr::applied(366)},
    { 78, Form::P6,       0x0105,  0, "REFP",               147, 2, tr::applied(367)},
    { 78, Form::Plain5,   0x0203,  0, "REFF",               148, 1, tr::anyKind(376)},
    { 78, Form::P6,       0x0203,  0, "REFFP",              149, 1, tr::anyKind(377)},
    { 78, Form::Plain5,   0x040D,  0, "DHSCS",              150, 4, tr::applied(379)},
    { 78, Form::Plain5,   0x060D,  0, "DHSCR",              151, 3, tr::applied(380)},
    { 78, Form::Plain5,   0x0811,  0, "DHSZ",               152, 4, tr::applied(381)},
    { 78, Form::Plain5,   0x090D,  0, "DHCMOV",             489, 5, tr::unsupported()},
    { 78, Form::Plain5,   0x0A15,  0, "DHSCT",              490, 3, tr::unsupported()},
    { 79, Form::Plain5,   0x0107,  0, "WAND",               153, 3, tr::applied(293)},
    { 79, Form::P6,       0x0107,  0, "WANDP",              154, 3, tr::applied(294)},
    { 79, Form::Plain5,   0x0307,  0, "WOR",                157, 3, tr::applied(297)},
    { 79, Form::P6,       0x0307,  0, "WORP",               158, 3, tr::applied(298)},
    { 79, Form::Plain5,   0x0507,  0, "WXOR",               161, 3, tr::applied(301)},
    { 79, Form::P6,       0x0507,  0, "WXORP",              162, 3, tr::applied(302)},
    { 79, Form::Plain5,   0x090D,  0, "DAND",               155, 3, tr::applied(295)},
    { 79, Form::P6,       0x090D,  0, "DANDP",              156, 3, tr::applied(296)},
    { 79, Form::Plain5,   0x0B0D,  0, "DOR",                159, 3, tr::applied(299)},
    { 79, Form::P6,       0x0B0D,  0, "DORP",               160, 3, tr::applied(300)},
    { 79, Form::Plain5,   0x0D0D,  0, "DXOR",               163, 3, tr::applied(303)},
    { 79, Form::P6,       0x0D0D,  0, "DXORP",              164, 3, tr::applied(304)},
    { 80, Form::Plain5,   0x0005,  0, "ROR",                165, 2, tr::applied(309)},
    { 80, Form::P6,       0x0005,  0, "RORP",               166, 2, tr::applied(311)},
    { 80, Form::Plain5,   0x0105,  0, "RCR",                173, 2, tr::unsupported()},
    { 80, Form::P6,       0x0105,  0, "RCRP",               174, 2, tr::unsupported()},
    { 80, Form::Plain5,   0x0205,  0, "ROL",                169, 2, tr::applied(313)},
    { 80, Form::P6,       0x0205,  0, "ROLP",               170, 2, tr::applied(315)},
    { 80, Form::Plain5,   0x0305,  0, "RCL",                177, 2, tr::unsupported()},
    { 80, Form::P6,       0x0305,  0, "RCLP",               178, 2, tr::unsupported()},
    { 80, Form::Plain5,   0x0409,  0, "DROR",               167, 2, tr::applied(310)},
    { 80, Form::P6,       0x0409,  0, "DRORP",              168, 2, tr::applied(312)},
    { 80, Form::Plain5,   0x0509,  0, "DRCR",               175, 2, tr::unsupported()},
    { 80, Form::P6,       0x0509,  0, "DRCRP",              176, 2, tr::unsupported()},
    { 80, Form::Plain5,   0x0609,  0, "DROL",               171, 2, tr::applied(314)},
    { 80, Form::P6,       0x0609,  0, "DROLP",              172, 2, tr::applied(316)},
    { 80, Form::Plain5,   0x0709,  0, "DRCL",               179, 2, tr::unsupported()},
    { 80, Form::P6,       0x0709,  0, "DRCLP",              180, 2, tr::unsupported()},
    { 81, Form::Plain5,   0x0005,  0, "SFR",                531, 2, tr::unsupported()},
    { 81, Form::P6,       0x0005,  0, "SFRP",               531, 2, tr::unsupported()},
    { 81, Form::Plain5,   0x0105,  0, "SFL",                533, 2, tr::unsupported()},
    { 81, Form::P6,       0x0105,  0, "SFLP",               533, 2, tr::unsupported()},
    { 81, Form::Plain5,   0x0609,  0, "SFTR",               181, 4, tr::unsupported()},
    { 81, Form::P6,       0x0609,  0, "SFTRP",              182, 4, tr::unsupported()},
    { 81, Form::Plain5,   0x0709,  0, "SFTL",               183, 4, tr::unsupported()},
    { 81, Form::P6,       0x0709,  0, "SFTLP",              184, 4, tr::unsupported()},
    { 81, Form::Plain5,   0x0809,  0, "WSFR",               185, 4, tr::unsupported()},
    { 81, Form::P6,       0x0809,  0, "WSFRP",              186, 4, tr::unsupported()},
    { 81, Form::Plain5,   0x0909,  0, "WSFL",               187, 4, tr::unsupported()},
    { 81, Form::P6,       0x0909,  0, "WSFLP",              188, 4, tr::unsupported()},
    { 81, Form::Plain5,   0x0A07,  0, "SFWR",               189, 3, tr::unsupported()},
    { 81, Form::P6,       0x0A07,  0, "SFWRP",              190, 3, tr::unsupported()},
    { 81, Form::Plain5,   0x0B07,  0, "SFRD",               396, 3, tr::unsupported()},
    { 81, Form::P6,       0x0B07,  0, "SFRDP",              397, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x0009,  0, "SER",                215, 4, tr::unsupported()},
    { 83, Form::P6,       0x0009,  0, "SERP",               216, 4, tr::unsupported()},
    { 83, Form::Plain5,   0x0111,  0, "DSER",               217, 4, tr::unsupported()},
    { 83, Form::P6,       0x0111,  0, "DSERP",              218, 4, tr::unsupported()},
    { 83, Form::Plain5,   0x0407,  0, "DECOP",              193, 3, tr::unsupported()},
    { 83, Form::P6,       0x0407,  0, "DECOP",              194, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x0507,  0, "ENCOP",              195, 3, tr::unsupported()},
    { 83, Form::P6,       0x0507,  0, "ENCOP",              196, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x0707,  0, "DIS",                475, 3, tr::unsupported()},
    { 83, Form::P6,       0x0707,  0, "DISP",               476, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x0807,  0, "UNI",                473, 3, tr::unsupported()},
    { 83, Form::P6,       0x0807,  0, "UNIP",               474, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x0B07,  0, "WTOB",               469, 3, tr::unsupported()},
    { 83, Form::P6,       0x0B07,  0, "WTOBP",              470, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x0C07,  0, "BTOW",               471, 3, tr::unsupported()},
    { 83, Form::P6,       0x0C07,  0, "BTOWP",              472, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x110B,  0, "SORT",               219, 5, tr::unsupported()},
    { 83, Form::Plain5,   0x1307,  0, "WSUM",               465, 3, tr::unsupported()},
    { 83, Form::P6,       0x1307,  0, "WSUMP",              466, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x140D,  0, "DWSUM",              467, 3, tr::unsupported()},
    { 83, Form::P6,       0x140D,  0, "DWSUMP",             468, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x180B,  0, "SORT",               220, 2, tr::unsupported()},
    { 83, Form::Plain5,   0x1905,  0, "ZRST",               191, 2, tr::applied(337)},
    { 83, Form::P6,       0x1905,  0, "ZRSTP",              192, 2, tr::applied(338)},
    { 83, Form::Plain5,   0x1A05,  0, "SUM",                197, 2, tr::unsupported()},
    { 83, Form::P6,       0x1A05,  0, "SUMP",               198, 2, tr::unsupported()},
    { 83, Form::Plain5,   0x1B09,  0, "DSUM",               199, 2, tr::unsupported()},
    { 83, Form::P6,       0x1B09,  0, "DSUMP",              200, 2, tr::unsupported()},
    { 83, Form::Plain5,   0x1C07,  0, "BON",                201, 3, tr::unsupported()},
    { 83, Form::P6,       0x1C07,  0, "BONP",               202, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x1D0D,  0, "DBON",               203, 3, tr::unsupported()},
    { 83, Form::P6,       0x1D0D,  0, "DBONP",              204, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x1E07,  0, "MEAN",               205, 3, tr::unsupported()},
    { 83, Form::P6,       0x1E07,  0, "MEANP",              206, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x1F0D,  0, "DMEAN",              207, 3, tr::unsupported()},
    { 83, Form::P6,       0x1F0D,  0, "DMEANP",             208, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x2007,  0, "ANS",                209, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x2101,  0, "ANR",                210, 3, tr::unsupported()},
    { 83, Form::Plain5,   0x2205,  0, "FLT",                211, 2, tr::unsupported()},
    { 83, Form::P6,       0x2205,  0, "FLTP",               212, 2, tr::unsupported()},
    { 83, Form::Plain5,   0x2309,  0, "DFLT",               213, 2, tr::unsupported()},
    { 83, Form::P6,       0x2309,  0, "DFLTP",              214, 2, tr::unsupported()},
    { 83, Form::Plain5,   0x240B,  0, "SORT2",              477, 5, tr::unsupported()},
    { 83, Form::P6,       0x240B,  0, "SORT2P",             478, 5, tr::unsupported()},
    { 83, Form::Plain5,   0x2515,  0, "DSORT2",             479, 5, tr::unsupported()},
    { 83, Form::P6,       0x2515,  0, "DSORT2P",            480, 5, tr::unsupported()},
    { 84, Form::Plain5,   0x0103,  0, "CALL",               221, 1, tr::anyKind(202)},
    { 84, Form::P6,       0x0103,  0, "CALLP",              222, 1, tr::anyKind(203)},
    { 85, Form::Plain5,   0x0307,  0, "FINS",               530, 3, tr::unsupported()},
    { 85, Form::P6,       0x0307,  0, "FINSP",              530, 3, tr::unsupported()},
    { 85, Form::Plain5,   0x0407,  0, "FDEL",               528, 3, tr::unsupported()},
    { 85, Form::P6,       0x0407,  0, "FDELP",              528, 3, tr::unsupported()},
    { 86, Form::Plain5,   0x0009,  0, "FROM",               223, 4, tr::unsupported()},
    { 86, Form::P6,       0x0009,  0, "FROMP",              224, 4, tr::unsupported()},
    { 86, Form::Plain5,   0x0209,  0, "TO",                 227, 4, tr::unsupported()},
    { 86, Form::P6,       0x0209,  0, "TOP",                228, 4, tr::unsupported()},
    { 86, Form::Plain5,   0x0311,  0, "DTO",                229, 4, tr::unsupported()},
    { 86, Form::P6,       0x0311,  0, "DTOP",               230, 4, tr::unsupported()},
    { 86, Form::Plain5,   0x0811,  0, "DFROM",              225, 4, tr::unsupported()},
    { 86, Form::P6,       0x0811,  0, "DFROMP",             226, 4, tr::unsupported()},
    { 86, Form::Plain5,   0x090B,  0, "RBFM",               572, 5, tr::unsupported()},
    { 86, Form::Plain5,   0x0A0B,  0, "WBFM",               573, 5, tr::unsupported()},
    { 87, Form::Plain5,   0x0005,  0, "PR",                 231, 2, tr::unsupported()},
    { 89, Form::Plain5,   0x0005,  0, "BINDA",              441, 2, tr::unsupported()},
    { 89, Form::P6,       0x0005,  0, "BINDAP",             442, 2, tr::unsupported()},
    { 89, Form::Plain5,   0x0109,  0, "DBINDA",             443, 2, tr::unsupported()},
    { 89, Form::P6,       0x0109,  0, "DBINDAP",            444, 2, tr::unsupported()},
    { 89, Form::Plain5,   0x0605,  0, "DABIN",              437, 2, tr::unsupported()},
    { 89, Form::P6,       0x0605,  0, "DABINP",             438, 2, tr::unsupported()},
    { 89, Form::Plain5,   0x0709,  0, "DDABIN",             439, 2, tr::unsupported()},
    { 89, Form::P6,       0x0709,  0, "DDABINP",            440, 2, tr::unsupported()},
    { 89, Form::Plain5,   0x0C05,  0, "COMRD",              415, 2, tr::unsupported()},
    { 89, Form::P6,       0x0C05,  0, "COMRDP",             416, 2, tr::unsupported()},
    { 89, Form::Plain5,   0x0D05,  0, "LEN",                425, 2, tr::unsupported()},
    { 89, Form::P6,       0x0D05,  0, "LENP",               426, 2, tr::unsupported()},
    { 89, Form::Plain5,   0x0E07,  0, "STR",                417, 3, tr::unsupported()},
    { 89, Form::P6,       0x0E07,  0, "STRP",               418, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x0F0D,  0, "DSTR",               419, 3, tr::unsupported()},
    { 89, Form::P6,       0x0F0D,  0, "DSTRP",              420, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1007,  0, "VAL",                421, 3, tr::unsupported()},
    { 89, Form::P6,       0x1007,  0, "VALP",               422, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x110D,  0, "DVAL",               423, 3, tr::unsupported()},
    { 89, Form::P6,       0x110D,  0, "DVALP",              424, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1507,  0, "HEXP",               235, 3, tr::unsupported()},
    { 89, Form::P6,       0x1507,  0, "HEXP",               236, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1607,  0, "RIGHT",              427, 3, tr::unsupported()},
    { 89, Form::P6,       0x1607,  0, "RIGHTP",             428, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1707,  0, "LEFT",               429, 3, tr::unsupported()},
    { 89, Form::P6,       0x1707,  0, "LEFTP",              430, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1807,  0, "MIDR",               431, 3, tr::unsupported()},
    { 89, Form::P6,       0x1807,  0, "MIDRP",              432, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1907,  0, "MIDW",               433, 3, tr::unsupported()},
    { 89, Form::P6,       0x1907,  0, "MIDWP",              434, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1A09,  0, "INSTR",              435, 4, tr::unsupported()},
    { 89, Form::P6,       0x1A09,  0, "INSTRP",             436, 4, tr::unsupported()},
    { 89, Form::Plain5,   0x1D07,  0, "ASCIP",              232, 3, tr::unsupported()},
    { 89, Form::P6,       0x1D07,  0, "ASCIP",              234, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1E0D,  0, "DESTR",              411, 3, tr::unsupported()},
    { 89, Form::P6,       0x1E0D,  0, "DESTRP",             412, 3, tr::unsupported()},
    { 89, Form::Plain5,   0x1F09,  0, "DEVAL",              413, 2, tr::unsupported()},
    { 89, Form::P6,       0x1F09,  0, "DEVALP",             414, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x0805,  0, "SQR",                237, 2, tr::unsupported()},
    { 90, Form::P6,       0x0805,  0, "SQRP",               238, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x0B03,  0, "RND",                463, 1, tr::unsupported()},
    { 90, Form::P6,       0x0B03,  0, "RNDP",               464, 1, tr::unsupported()},
    { 90, Form::Plain5,   0x1509,  0, "DSQR",               239, 2, tr::unsupported()},
    { 90, Form::P6,       0x1509,  0, "DSQRP",              240, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1609,  0, "DESQR",              241, 2, tr::unsupported()},
    { 90, Form::P6,       0x1609,  0, "DESQRP",             242, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1709,  0, "DSIN",               243, 2, tr::unsupported()},
    { 90, Form::P6,       0x1709,  0, "DSINP",              244, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1809,  0, "DCOS",               245, 2, tr::unsupported()},
    { 90, Form::P6,       0x1809,  0, "DCOSP",              246, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1909,  0, "DTAN",               247, 2, tr::unsupported()},
    { 90, Form::P6,       0x1909,  0, "DTANP",              248, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1A09,  0, "DEXP",               447, 2, tr::unsupported()},
    { 90, Form::P6,       0x1A09,  0, "DEXPP",              448, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1B09,  0, "DLOGE",              449, 2, tr::unsupported()},
    { 90, Form::P6,       0x1B09,  0, "DLOGEP",             450, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1C09,  0, "DLOG10",             451, 2, tr::unsupported()},
    { 90, Form::P6,       0x1C09,  0, "DLOG10P",            452, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1D09,  0, "DASIN",              453, 2, tr::unsupported()},
    { 90, Form::P6,       0x1D09,  0, "DASINP",             454, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1E09,  0, "DACOS",              455, 2, tr::unsupported()},
    { 90, Form::P6,       0x1E09,  0, "DACOSP",             456, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x1F09,  0, "DATAN",              457, 2, tr::unsupported()},
    { 90, Form::P6,       0x1F09,  0, "DATANP",             458, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x2009,  0, "DRAD",               459, 2, tr::unsupported()},
    { 90, Form::P6,       0x2009,  0, "DRADP",              460, 2, tr::unsupported()},
    { 90, Form::Plain5,   0x2109,  0, "DDEG",               461, 2, tr::unsupported()},
    { 90, Form::P6,       0x2109,  0, "DDEGP",              462, 2, tr::unsupported()},
    { 91, Form::Plain5,   0x0009,  0, "LIMIT",              535, 4, tr::unsupported()},
    { 91, Form::P6,       0x0009,  0, "LIMIT",              535, 4, tr::unsupported()},
    { 91, Form::Plain5,   0x0111,  0, "DLIMIT",             537, 4, tr::unsupported()},
    { 91, Form::P6,       0x0111,  0, "DLIMIT",             537, 4, tr::unsupported()},
    { 91, Form::Plain5,   0x0209,  0, "BAND",               539, 4, tr::unsupported()},
    { 91, Form::P6,       0x0209,  0, "BAND",               539, 4, tr::unsupported()},
    { 91, Form::Plain5,   0x0311,  0, "DBAND",              541, 4, tr::unsupported()},
    { 91, Form::P6,       0x0311,  0, "DBAND",              541, 4, tr::unsupported()},
    { 91, Form::Plain5,   0x0409,  0, "ZONE",               543, 4, tr::unsupported()},
    { 91, Form::P6,       0x0409,  0, "ZONE",               543, 4, tr::unsupported()},
    { 91, Form::Plain5,   0x0511,  0, "DZONE",              545, 4, tr::unsupported()},
    { 91, Form::P6,       0x0511,  0, "DZONE",              545, 4, tr::unsupported()},
    { 93, Form::Plain5,   0x060B,  0, "TCMP",               249, 5, tr::applied(493)},
    { 93, Form::P6,       0x060B,  0, "TCMPP",              250, 5, tr::applied(494)},
    { 93, Form::Plain5,   0x0709,  0, "TZCP",               251, 4, tr::applied(495)},
    { 93, Form::P6,       0x0709,  0, "TZCPP",              252, 4, tr::applied(496)},
    { 93, Form::Plain5,   0x0807,  0, "TADD",               253, 3, tr::applied(497)},
    { 93, Form::P6,       0x0807,  0, "TADDP",              254, 3, tr::applied(498)},
    { 93, Form::Plain5,   0x0907,  0, "TSUB",               255, 3, tr::applied(499)},
    { 93, Form::P6,       0x0907,  0, "TSUBP",              256, 3, tr::applied(500)},
    { 93, Form::Plain5,   0x0A03,  0, "TRD",                257, 1, tr::anyKind(501)},
    { 93, Form::P6,       0x0A03,  0, "TRDP",               258, 1, tr::anyKind(502)},
    { 93, Form::Plain5,   0x0B03,  0, "TWR",                259, 1, tr::anyKind(503)},
    { 93, Form::P6,       0x0B03,  0, "TWRP",               260, 1, tr::anyKind(504)},
    { 93, Form::Plain5,   0x0C07,  0, "HOUR",               261, 3, tr::unsupported()},
    { 93, Form::Plain5,   0x0D0D,  0, "DHOUR",              262, 3, tr::unsupported()},
    { 93, Form::Plain5,   0x0E05,  0, "HTOS",               481, 2, tr::unsupported()},
    { 93, Form::P6,       0x0E05,  0, "HTOSP",              482, 2, tr::unsupported()},
    { 93, Form::Plain5,   0x0F09,  0, "DHTOS",              483, 2, tr::unsupported()},
    { 93, Form::P6,       0x0F09,  0, "DHTOSP",             484, 2, tr::unsupported()},
    { 93, Form::Plain5,   0x1005,  0, "STOH",               485, 2, tr::unsupported()},
    { 93, Form::P6,       0x1005,  0, "STOHP",              486, 2, tr::unsupported()},
    { 93, Form::Plain5,   0x1109,  0, "DSTOH",              487, 2, tr::unsupported()},
    { 93, Form::P6,       0x1109,  0, "DSTOHP",             487, 2, tr::unsupported()},
    { 94, Form::Plain5,   0x0709,  0, "PID",                262, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x0207,  0, "TKY",                264, 3, tr::unsupported()},
    { 95, Form::Plain5,   0x030D,  0, "DTKY",               265, 3, tr::unsupported()},
    { 95, Form::Plain5,   0x0409,  0, "HKY",                266, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x0511,  0, "DHKY",               267, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x0609,  0, "DSW",                268, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x0705,  0, "SEGD",               269, 2, tr::unsupported()},
    { 95, Form::P6,       0x0705,  0, "SEGDP",              270, 2, tr::unsupported()},
    { 95, Form::Plain5,   0x0807,  0, "SEGL",               271, 3, tr::unsupported()},
    { 95, Form::Plain5,   0x0909,  0, "ARWS",               272, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x0A09,  0, "RS",                 273, 4, tr::applied(426)},
    { 95, Form::Plain5,   0x0B05,  0, "PRUN",               274, 2, tr::unsupported()},
    { 95, Form::P6,       0x0B05,  0, "PRUNP",              275, 2, tr::unsupported()},
    { 95, Form::Plain5,   0x0C09,  0, "DPRUN",              276, 2, tr::unsupported()},
    { 95, Form::P6,       0x0C09,  0, "DPRUNP",             277, 2, tr::unsupported()},
    { 95, Form::Plain5,   0x0D07,  0, "CCD",                278, 3, tr::unsupported()},
    { 95, Form::P6,       0x0D07,  0, "CCDP",               279, 3, tr::unsupported()},
    { 95, Form::Plain5,   0x0E05,  0, "VRRD",               280, 2, tr::unsupported()},
    { 95, Form::P6,       0x0E05,  0, "VRRDP",              281, 2, tr::unsupported()},
    { 95, Form::Plain5,   0x0F05,  0, "VRSC",               282, 2, tr::unsupported()},
    { 95, Form::P6,       0x0F05,  0, "VRSCP",              283, 2, tr::unsupported()},
    { 95, Form::Plain5,   0x1B07,  0, "RD3A",               284, 3, tr::unsupported()},
    { 95, Form::P6,       0x1B07,  0, "RD3AP",              285, 3, tr::unsupported()},
    { 95, Form::Plain5,   0x1C07,  0, "WR3A",               286, 3, tr::unsupported()},
    { 95, Form::P6,       0x1C07,  0, "WR3AP",              287, 3, tr::unsupported()},
    { 95, Form::Plain5,   0x1D0B,  0, "RS2",                398, 5, tr::applied(560)},
    { 95, Form::Plain5,   0x1D1B,  0, "RS2",                398, 5, tr::applied(560)},
    { 95, Form::Plain5,   0x1E07,  0, "CRC",                399, 3, tr::applied(561)},
    { 95, Form::P6,       0x1E07,  0, "CRCP",               400, 3, tr::applied(562)},
    { 95, Form::Plain5,   0x1F09,  0, "IVCK",               401, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x2009,  0, "IVDR",               402, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x2109,  0, "IVRD",               403, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x2209,  0, "IVWR",               404, 4, tr::unsupported()},
    { 95, Form::Plain5,   0x2309,  0, "IVBWR",              405, 4, tr::unsupported()},
    { 97, Form::Plain5,   0x0001,  0, "WDT",                288, 0, tr::unsupported()},
    { 97, Form::P6,       0x0001,  0, "WDTP",               289, 0, tr::unsupported()},
    { 97, Form::Plain5,   0x0107,  0, "DUTY",               410, 3, tr::unsupported()},
    { 97, Form::Plain5,   0x0A03,  0, "ZPUSH",              406, 1, tr::unsupported()},
    { 97, Form::P6,       0x0A03,  0, "ZPUSHP",             407, 1, tr::unsupported()},
    { 97, Form::Plain5,   0x0B03,  0, "ZPOP",               408, 1, tr::unsupported()},
    { 97, Form::P6,       0x0B03,  0, "ZPOPP",              409, 1, tr::unsupported()},
    { 99, Form::Plain5,   0x0205,  0, "TTMR",               301, 2, tr::unsupported()},
    { 99, Form::Plain5,   0x0307,  0, "STMR",               302, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x0409,  0, "ROTC",               306, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x0607,  0, "SPD",                291, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x0707,  0, "PLSY",               292, 3, tr::applied(383)},
    { 99, Form::Plain5,   0x0807,  0, "PWM",                294, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x0909,  0, "MTR",                290, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x0A0D,  0, "DPLSY",              293, 3, tr::applied(384)},
    { 99, Form::Plain5,   0x0B07,  0, "IST",                297, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x0C09,  0, "ABSD",               298, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x0D11,  0, "DABSD",              299, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x0E09,  0, "INCD",               300, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x0F03,  0, "ALT",                303, 1, tr::byKind({.Y = 398, .M = 399, .S = 400})},
    { 99, Form::P6,       0x0F03,  0, "ALTP",               304, 1, tr::byKind({.Y = 401, .M = 402, .S = 403})},
    { 99, Form::Plain5,   0x1009,  0, "RAMP",               305, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x1109,  0, "PLSR",               295, 4, tr::applied(386)},
    { 99, Form::Plain5,   0x1311,  0, "DPLSR",              296, 4, tr::applied(387)},
    { 99, Form::Plain5,   0x150D,  0, "DABS",               307, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x1609,  0, "ZRN",                308, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x1711,  0, "DZRN",               309, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x1807,  0, "PLSV",               310, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x190D,  0, "DPLSV",              311, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x1A09,  0, "DRVI",               312, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x1B11,  0, "DDRVI",              313, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x1C09,  0, "DRVA",               314, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x1D11,  0, "DDRVA",              315, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x2009,  0, "DSZR",               547, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x2109,  0, "DVIT",               548, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x2211,  0, "DDVIT",              549, 4, tr::unsupported()},
    { 99, Form::Plain5,   0x2307,  0, "POP",                555, 3, tr::unsupported()},
    { 99, Form::P6,       0x2307,  0, "POPP",               556, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x2407,  0, "SCL",                557, 3, tr::unsupported()},
    { 99, Form::P6,       0x2407,  0, "SCLP",               558, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x250D,  0, "DSCL",               559, 3, tr::unsupported()},
    { 99, Form::P6,       0x250D,  0, "DSCLP",              560, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x2605,  0, "LOADR",              561, 2, tr::applied(723)},
    { 99, Form::P6,       0x2605,  0, "LOADRP",             562, 2, tr::applied(724)},
    { 99, Form::Plain5,   0x2707,  0, "SAVER",              563, 3, tr::applied(725)},
    { 99, Form::Plain5,   0x2805,  0, "INITR",              564, 2, tr::applied(726)},
    { 99, Form::P6,       0x2805,  0, "INITRP",             565, 2, tr::applied(727)},
    { 99, Form::Plain5,   0x290B,  0, "LOGR",               566, 5, tr::unsupported()},
    { 99, Form::P6,       0x290B,  0, "LOGRP",              567, 5, tr::unsupported()},
    { 99, Form::Plain5,   0x2A07,  0, "SCL2",               551, 3, tr::unsupported()},
    { 99, Form::P6,       0x2A07,  0, "SCL2P",              552, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x2B0D,  0, "DSCL2",              553, 3, tr::unsupported()},
    { 99, Form::P6,       0x2B0D,  0, "DSCL2P",             554, 3, tr::unsupported()},
    { 99, Form::Plain5,   0x2C05,  0, "RWER",               568, 2, tr::unsupported()},
    { 99, Form::P6,       0x2C05,  0, "RWERP",              569, 2, tr::unsupported()},
    { 99, Form::Plain5,   0x2D05,  0, "INITER",             570, 2, tr::unsupported()},
    { 99, Form::P6,       0x2D05,  0, "INITERP",            571, 2, tr::unsupported()},
    { 99, Form::Plain5,   0x2F11,  0, "TBL",                550, 2, tr::unsupported()},
    {105, Form::Plain5,   0x0001,  0, "DI",                 320, 0, tr::unsupported()},
    {105, Form::P6,       0x0001,  0, "DIP",                321, 0, tr::unsupported()},
    {105, Form::Plain5,   0x0101,  0, "EI",                 318, 0, tr::unsupported()},
    {105, Form::P6,       0x0101,  0, "EIP",                319, 0, tr::unsupported()},
    {105, Form::Plain5,   0x0301,  0, "IRET",               316, 0, tr::fixed(205)},
    {105, Form::P6,       0x0301,  0, "IRETP",              317, 0, tr::none()},
    {106, Form::Plain5,   0x0003,  0, "FOR",                324, 1, tr::loop(211)},
    {106, Form::P6,       0x0003,  0, "FORP",      kListingOnly, 1, tr::none()},
    {106, Form::Plain5,   0x0101,  0, "NEXT",               326, 0, tr::fixed(212)},
    {106, Form::P6,       0x0101,  0, "NEXTP",     kListingOnly, 0, tr::none()},
    {106, Form::Plain5,   0x0701,  0, "SRET",               322, 0, tr::fixed(204)},
    {106, Form::P6,       0x0701,  0, "SRETP",              323, 0, tr::none()},
    {108, Form::Plain5,   0x2301,  0, "STL",                328, 1, tr::anyKind(185)},
    {108, Form::Plain5,   0x2401,  0, "RET",                329, 0, tr::fixed(186)},
};
// clang-format on

// Row indices [groupStart[code], groupStart[code + 1]) hold the rows of one code byte.
struct InstructionIndex {
    // 129 entries: one start for each code byte 0..127 and, at 128, the row count as an end
    // marker. groupStart[code + 1] is therefore in range for every code below 128.
    std::array<std::uint16_t, 129> groupStart{};
};

// One forward pass over the rows. For each code, the function records the current row as that
// code's start and then steps past every row with that code. With the table above, LD through LDF
// take rows 0-3 and OR is row 4, so groupStart[0..3] are 0..3, groupStart[4], [5] and [6] are all
// 4, and groupStart[7] is 5.
consteval InstructionIndex buildInstructionIndex() {
    InstructionIndex index;
    // The row cursor only moves forward. A row whose code is lower than the code being scanned is
    // never stepped over, which stalls the pass.
    std::size_t row = 0;
    // Runs up to 128 inclusive, so the last iteration writes the end marker after every group
    // below 128 has been passed.
    for (std::size_t code = 0; code <= 128; ++code) {
        // A code without rows gets the same start as the next code, which makes its range empty.
        index.groupStart[code] = static_cast<std::uint16_t>(row);
        while (row < std::size(kInstructionRows) && kInstructionRows[row].code == code) ++row;
    }
    return index;
}

// Built once at compile time. Every lookup reads this index instead of scanning the whole table.
inline constexpr InstructionIndex kInstructionIndex = buildInstructionIndex();

// If a row were out of order, or its code were 128 or more, the cursor would stop before the last
// row. The end marker would then be less than the row count and compilation would fail.
static_assert(kInstructionIndex.groupStart[128] == std::size(kInstructionRows),
              "instruction rows must be ordered by code byte, all below 128");

// Every class, 0 included, must fit the handler table that kHighestClass sizes; only the upper
// bound is checked.
consteval bool classCodesInRange() {
    for (const auto& row : kInstructionRows)
        if (row.classCode > kHighestClass) return false;
    return true;
}
static_assert(classCodesInRange());

// Rows of one class share its handler slot, so they must agree on how it is translated.
consteval bool sharedClassesAgree() {
    // Compares every pair of rows, a quadratic pass that runs only at compile time. Equality
    // covers the handler, `code`, `altCode` and all eleven device codes. Pairs whose class is
    // kListingOnly are exempt, because class 0 names no handler slot.
    for (std::size_t a = 0; a < std::size(kInstructionRows); ++a)
        for (std::size_t b = a + 1; b < std::size(kInstructionRows); ++b)
            if (kInstructionRows[a].classCode == kInstructionRows[b].classCode &&
                kInstructionRows[a].classCode != kListingOnly &&
                !(kInstructionRows[a].translation == kInstructionRows[b].translation))
                return false;
    return true;
}
static_assert(sharedClassesAgree());

// The rows of one code byte.
constexpr std::span<const InstructionRow> instructionGroup(std::uint8_t code) {
    // Codes from 128 up name operands (kFirstOperandCode), so they get an empty group. The guard
    // also keeps code + 1 within the 129 entries, since code 127 reads the end marker at 128.
    if (code >= 128) return {};
    // The half-open range between this code's start and the next code's start. It is empty for a
    // code without rows, such as code 4, so findInstruction returns null for it.
    return std::span(kInstructionRows)
        .subspan(kInstructionIndex.groupStart[code],
                 kInstructionIndex.groupStart[code + 1u] - kInstructionIndex.groupStart[code]);
}

// Declared by name only: findInstruction takes it by reference, so this header needs none of its
// members.
struct RawToken;

// The row that a complete instruction token (code byte below 128) matches, listing-only rows included;
// null when no row names it.
const InstructionRow* findInstruction(const RawToken& token);

}  // namespace progfile
