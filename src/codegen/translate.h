// The translation driver: turns the loaded program into the code image.
#pragma once

#include <cstdint>

#include "codegen/code_image.h"
#include "codegen/translation_report.h"
#include "plc/parameter_block.h"
#include "progfile/listing.h"
#include "progfile/program_buffer.h"

namespace codegen {

// Checks the buffer's header, writes the image header from `block`, then gathers each instruction with its
// operand entries and hands it to its handler, up to and including END.
//
// Returns the image's item count (header and END included, at least 18), or 0 when the program is refused;
// `report` (optional) then says why. A refused header leaves the image untouched; any other refusal leaves
// it empty. After a non-zero result the image may be downloaded only while unsupportedCount is 0.
// Every translation starts from a zeroed image, so nothing beyond `count` survives from an earlier one.
//
// The report's listing lines and names are those of the program's listing: `listing` when the caller has
// listed this buffer already (progfile::checkAndListProgramWithLines), otherwise the translation lists it
// itself, and only when the report has something to place.
std::int32_t translateProgram(const progfile::ProgramBuffer& buffer, const plc::PlcParameterBlock& block,
                              CodeImage& image, TranslationReport* report = nullptr,
                              const progfile::ProgramListing* listing = nullptr);

}  // namespace codegen
