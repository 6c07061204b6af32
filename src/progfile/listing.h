// The instruction listing: one line per instruction, its name text followed by its operand texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progfile/program_buffer.h"

namespace progfile {

// An instruction name that the listing text shows, and the stretch of the file its token covers. Filler in
// front of a token belongs to it: the stretch starts just past the token before.
struct ListedName {
    std::int32_t from = 0;
    std::int32_t to = 0;  // just past the token
    std::string_view name;
};

// The listing text and where in the file each of its lines and names comes from, gathered by the one walk
// that builds the text. Whoever must point the user at a line (the translation's report) asks this, so
// that no second reader has to repeat the listing's line rule.
struct ProgramListing {
    std::string text;
    // The file offset at which each line of the text begins: the first at 68, every further one just past
    // the token whose text closed the line before. One entry per line, so one more than the text has line
    // breaks (a text that ends in a line break ends with an empty line).
    std::vector<std::int32_t> lineStarts;
    // Every instruction name of the text, in file order.
    std::vector<ListedName> names;

    // The 1-based line on which the token at `offset` is listed; `offset` may also point at filler in front
    // of the token. Offsets past the last line start belong to the last line; 0 before the token stream.
    std::int32_t lineAt(std::int32_t offset) const;
    // The instruction name that the text shows for the token at `offset` (or after the filler there);
    // empty when that token lists no instruction name.
    std::string_view nameAt(std::int32_t offset) const;
};

// Walks the token stream from offset 68 and lists it. Lines end in "\r\n"; the text stops after "END  "
// with no line break, or at the end of the file. Reads only the buffer.
ProgramListing listProgram(const ProgramBuffer& buffer);

// The text of listProgram alone, without gathering where its lines stand.
std::string buildListing(const ProgramBuffer& buffer);

// The text an instruction name adds to its line: padded to five characters, or followed by one space.
std::string_view nameText(std::string_view name, std::string& scratch);

}  // namespace progfile
