// Where an instruction stands in the instruction listing, so that a refusal can point the user at a line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "progfile/program_buffer.h"

namespace codegen {

// For each byte offset into the token stream (ascending), the 1-based listing line on which the listing
// stands when it reaches the first token at or after that offset. Follows the listing's own line rule, so
// the answer is the line where that token's text appears (or would, for a token that lists nothing).
std::vector<std::int32_t> listingLinesAt(const progfile::ProgramBuffer& buffer,
                                         std::span<const std::int32_t> offsets);

// The instruction name that the listing shows for the first token at or after `offset`; empty when that
// token lists no instruction name.
std::string_view listedNameAt(const progfile::ProgramBuffer& buffer, std::int32_t offset);

}  // namespace codegen
