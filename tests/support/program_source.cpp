/*
 * Compiles a readable program source into a program file. Each line is either a directive (mode,
 * signature, raw, fill) or an instruction word followed by operand words. Each instruction and
 * operand becomes a token whose first and last bytes are its length. Instructions are looked up in
 * progfile's instruction table by name and suffixes, and operands by their letter. After the last
 * line, withHeader puts the token stream behind the header with the mode word, and the signature
 * chosen by a line overwrites the default one. The first bad line ends compiling with "line N:
 * ...".
 */
#include "support/program_source.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "progfile/file_format.h"
#include "progfile/instruction_table.h"
#include "progfile/operand_table.h"

namespace wpgtest {

namespace {

using progfile::Form;
using progfile::InstructionRow;

// Appends to a vector it holds by reference, which must outlive it.
struct Tokens {
    std::vector<std::uint8_t>& out;

    // The length is the token's total byte count: length, code, payload, length. Length 3 has no
    // payload, 4 one byte, 5 two bytes little-endian, 6 two bytes plus `fifth`, and 7 four bytes
    // little-endian. E.g. token(5, 0x10, 0x1234) writes 05 10 34 12 05.
    void token(std::uint8_t length, std::uint8_t code, std::uint32_t value, std::uint8_t fifth = 0) {
        out.push_back(length);
        out.push_back(code);
        switch (length) {
            case 4: out.push_back(static_cast<std::uint8_t>(value)); break;
            case 5:
                out.push_back(static_cast<std::uint8_t>(value));
                out.push_back(static_cast<std::uint8_t>(value >> 8));
                break;
            case 6:
                out.push_back(static_cast<std::uint8_t>(value));
                out.push_back(static_cast<std::uint8_t>(value >> 8));
                out.push_back(fifth);
                break;
            case 7:
                for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
                break;
        }
        out.push_back(length);
    }
};

// Splits on spaces, tabs and CR, so CR LF sources work; runs of separators give no empty words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) result.push_back(line.substr(i, j - i));
        i = j;
    }
    return result;
}

// The whole text must be a number and empty text fails; base 16 also takes a "0x" prefix. E.g.
// "0x1F" in base 16 gives 31, while "12a" in base 10 fails.
bool parseNumber(std::string_view text, int base, std::int64_t& value) {
    if (base == 16 && text.starts_with("0x")) text.remove_prefix(2);
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Splits "NAME/n@c" into its parts.
struct Suffixes {
    std::string_view base;
    int length = 0;
    int classCode = -1;
};

// '@' is split off first, then the last '/' of the rest; a '/' at the start is not a suffix. E.g.
// "MOV/5@2" gives MOV, length 5 and class 2, while a bare "LD" keeps length 0 and class -1,
// meaning any.
std::optional<Suffixes> splitSuffixes(std::string_view word) {
    Suffixes s;
    const std::size_t hash = word.find('@');
    if (hash != std::string_view::npos) {
        std::int64_t c = 0;
        if (!parseNumber(word.substr(hash + 1), 10, c)) return std::nullopt;
        s.classCode = static_cast<int>(c);
        word = word.substr(0, hash);
    }
    const std::size_t slash = word.rfind('/');
    if (slash != std::string_view::npos && slash > 0) {
        std::int64_t l = 0;
        if (!parseNumber(word.substr(slash + 1), 10, l)) return std::nullopt;
        s.length = static_cast<int>(l);
        word = word.substr(0, slash);
    }
    s.base = word;
    return s;
}

// Basic34 rows give 3 bytes unless 4 is asked for; a form not listed gives 0.
std::uint8_t rowLength(const InstructionRow& row, int wanted) {
    switch (row.form) {
        case Form::Basic3: return 3;
        case Form::Basic34: return wanted == 4 ? 4 : 3;
        case Form::Basic4: return 4;
        case Form::Plain5: return 5;
        case Form::Compare6:
        case Form::P6: return 6;
    }
    return 0;
}

bool rowFits(const InstructionRow& row, int length) {
    // Length 0 means no '/' suffix, so any row of the name fits.
    if (length == 0) return true;
    if (row.form == Form::Basic34) return length == 3 || length == 4;
    return rowLength(row, length) == length;
}

std::string emitInstruction(Tokens& tokens, std::string_view word) {
    const auto s = splitSuffixes(word);
    if (!s) return "bad suffix in '" + std::string(word) + "'";
    // The first row whose name, length and class fit wins, so the table's order decides between
    // rows with the same name. Returns an empty string on success and a message otherwise.
    for (const auto& row : progfile::kInstructionRows) {
        if (row.name != s->base || !rowFits(row, s->length)) continue;
        if (s->classCode >= 0 && row.classCode != s->classCode) continue;
        const std::uint8_t length = rowLength(row, s->length);
        // Basic34 rows are emitted with value 0 whatever the row holds.
        const std::uint32_t value = row.form == Form::Basic34 ? 0 : row.value;
        tokens.token(length, row.code, value, row.fifth);
        return {};
    }
    return "no instruction '" + std::string(word) + "'";
}

struct OperandSyntax {
    char letter;
    std::uint8_t code;
    int base;
};

// Letter, operand code and the base its number is read in: X and Y are octal and H is hexadecimal.
constexpr OperandSyntax kOperandSyntax[] = {
    {'M', 144, 10}, {'S', 152, 10}, {'X', 156, 8},  {'Y', 157, 8},  {'D', 168, 10},
    {'R', 175, 10}, {'T', 194, 10}, {'C', 197, 10}, {'Z', 204, 10}, {'V', 205, 10},
    {'P', 208, 10}, {'I', 209, 10}, {'N', 210, 10}, {'K', 232, 10}, {'H', 234, 16},
};

// Used for words starting with '~'.
constexpr OperandSyntax kModifierSyntax[] = {{'Z', 240, 10}, {'K', 241, 10}, {'V', 244, 10}};

// The smallest length that holds the value: 0..255 gives 4 and up to 65535 gives 5. Anything else,
// negatives included, gives 7 for a constant that is not a modifier and 6 otherwise. E.g. K70000
// gives 7 and D70000 gives 6.
std::uint8_t shortestLength(std::int64_t value, bool wide) {
    if (value >= 0 && value <= 0xFF) return 4;
    if (value >= 0 && value <= 0xFFFF) return 5;
    return wide ? 7 : 6;
}

std::string emitOperand(Tokens& tokens, std::string_view word) {
    // A lone "_" is a placeholder token.
    if (word == "_") {
        tokens.token(4, progfile::kPlaceholderCode, 0);
        return {};
    }
    const bool modifier = word.starts_with('~');
    if (modifier) word.remove_prefix(1);
    const auto s = splitSuffixes(word);
    // The base needs a letter and at least one digit.
    if (!s || s->base.size() < 2) return "bad operand '" + std::string(word) + "'";
    const char letter = s->base[0];

    const auto& table = modifier ? std::span<const OperandSyntax>(kModifierSyntax)
                                 : std::span<const OperandSyntax>(kOperandSyntax);
    const auto it = std::find_if(table.begin(), table.end(), [&](const auto& o) { return o.letter == letter; });
    if (it == table.end()) return "bad operand '" + std::string(word) + "'";

    std::int64_t number = 0;
    std::string_view digits = s->base.substr(1);
    const bool negative = digits.starts_with('-');
    if (negative) digits.remove_prefix(1);
    if (!parseNumber(digits, it->base, number)) return "bad number in '" + std::string(word) + "'";
    if (negative) number = -number;
    // Accepts both signed and unsigned 32-bit values. E.g. K-1 is stored as 0xFFFFFFFF after the
    // cast below.
    if (number < INT32_MIN || number > UINT32_MAX) return "number out of range in '" + std::string(word) + "'";

    const bool constant = letter == 'K' || letter == 'H';
    // An explicit '/n' overrides the shortest length, whatever the value's size.
    const std::uint8_t length = s->length ? static_cast<std::uint8_t>(s->length) : shortestLength(number, constant && !modifier);
    if (length < 4 || length > 7) return "bad token length in '" + std::string(word) + "'";
    const auto value = static_cast<std::uint32_t>(number);
    // A 6-byte token holds the low 16 bits and bits 16–23 as its fifth byte. E.g. D70000 (0x11170)
    // gives 0x1170 and 01.
    if (length == 6)
        tokens.token(6, it->code, value & 0xFFFF, static_cast<std::uint8_t>(value >> 16));
    else
        tokens.token(length, it->code, value);
    return {};
}

// Appends each word as one byte and rejects words above 0xFF.
bool parseHexBytes(const std::vector<std::string_view>& ws, std::size_t first, std::vector<std::uint8_t>& out) {
    for (std::size_t i = first; i < ws.size(); ++i) {
        std::int64_t b = 0;
        if (!parseNumber(ws[i], 16, b) || b > 0xFF) return false;
        out.push_back(static_cast<std::uint8_t>(b));
    }
    return true;
}

}  // namespace

CompileResult compileSource(std::string_view source) {
    // The default signature and ladder mode stay unless a line changes them, and the last such
    // line wins.
    std::array<std::uint8_t, 4> signature = progfile::kSignature;
    std::uint32_t mode = progfile::kModeLadder;
    std::vector<std::uint8_t> stream;
    Tokens tokens{stream};

    std::istringstream lines{std::string(source)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // '#' starts a comment that runs to the end of the line.
        const std::string_view text = std::string_view(line).substr(0, line.find('#'));
        const auto ws = words(text);
        if (ws.empty()) continue;
        // A failure returns no bytes, only the message.
        auto fail = [&](const std::string& why) { return CompileResult{{}, "line " + std::to_string(number) + ": " + why}; };

        if (ws[0] == "mode") {
            std::int64_t m = 0;
            if (ws.size() != 2 || !parseNumber(ws[1], 16, m)) return fail("mode takes one hexadecimal word");
            mode = static_cast<std::uint32_t>(m);
        } else if (ws[0] == "signature") {
            std::vector<std::uint8_t> sig;
            if (!parseHexBytes(ws, 1, sig) || sig.size() != 4) return fail("signature takes four bytes");
            std::copy(sig.begin(), sig.end(), signature.begin());
        } else if (ws[0] == "raw") {
            // Raw bytes go into the stream as they are, without a token around them.
            if (!parseHexBytes(ws, 1, stream)) return fail("raw takes hexadecimal bytes");
        } else if (ws[0] == "fill") {
            std::int64_t n = 0;
            if (ws.size() != 2 || !parseNumber(ws[1], 10, n) || n < 0) return fail("fill takes a count");
            // Appends n filler bytes; fill 0 adds nothing.
            stream.insert(stream.end(), static_cast<std::size_t>(n), progfile::kFiller);
        } else {
            // A line may also start with operands: stray operands and placeholders outside an instruction.
            if (auto why = emitInstruction(tokens, ws[0]); !why.empty()) {
                if (!emitOperand(tokens, ws[0]).empty()) return fail(why + " (nor an operand)");
            }
            for (std::size_t i = 1; i < ws.size(); ++i)
                if (auto why = emitOperand(tokens, ws[i]); !why.empty()) return fail(why);
        }
    }
    std::vector<std::uint8_t> file = withHeader(stream, mode);
    // withHeader writes the default signature, so the chosen one is copied over it afterwards.
    std::copy(signature.begin(), signature.end(), file.begin());
    return {file, {}};
}

std::vector<std::uint8_t> hexBytes(std::string_view hex) {
    std::vector<std::uint8_t> out;
    // Any bad word gives an empty vector, the same as empty input.
    if (!parseHexBytes(words(hex), 0, out)) out.clear();
    return out;
}

std::vector<std::uint8_t> withHeader(const std::vector<std::uint8_t>& tokens, std::uint32_t modeWord) {
    // Everything before the token stream that is not signature or mode word stays zero.
    std::vector<std::uint8_t> file(progfile::kTokenStreamOffset + tokens.size(), 0);
    std::copy(progfile::kSignature.begin(), progfile::kSignature.end(), file.begin());
    // Big-endian: mode word 0x12345678 is stored as 12 34 56 78.
    for (int i = 0; i < 4; ++i) file[progfile::kModeWordOffset + i] = static_cast<std::uint8_t>(modeWord >> (24 - 8 * i));
    std::copy(tokens.begin(), tokens.end(), file.begin() + progfile::kTokenStreamOffset);
    return file;
}

}  // namespace wpgtest
