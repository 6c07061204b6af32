// The instruction listing: one line per instruction, its name text followed by its operand texts.
#pragma once

#include <string>
#include <string_view>

#include "progfile/program_buffer.h"

namespace progfile {

// Builds the listing of the token stream from offset 68. Lines end in "\r\n"; the text stops after
// "END  " with no line break, or at the end of the file. Reads only the buffer.
std::string buildListing(const ProgramBuffer& buffer);

// The text an instruction name adds to its line: padded to five characters, or followed by one space.
std::string_view nameText(std::string_view name, std::string& scratch);

}  // namespace progfile
