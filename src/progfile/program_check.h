// The check that runs on every open: the mode word decides between a listing and a refusal.
#pragma once

#include <cstdint>
#include <string>

#include "progfile/listing.h"
#include "progfile/messages.h"
#include "progfile/program_buffer.h"

namespace progfile {

// The big-endian word at offset 64 (filler past the end of the file).
std::uint32_t readModeWord(const ProgramBuffer& buffer);

bool isLadderMode(std::uint32_t modeWord);

// The listing of a ladder program. Empty when nothing was ever loaded (no message), or after showing
// kMsgSfcProgram or kMsgBrokenFile. A ladder program whose tokens list nothing is also empty: callers
// treat every empty result as a refusal.
std::string checkAndListProgram(const ProgramBuffer& buffer, common::MessageSink& messages);

// The same check, with the listing's line starts and names beside its text (see ProgramListing), for a
// caller that will point the user at lines of it. Refused or never loaded: no text and no lines; as above,
// an empty text is the callers' sign of refusal.
ProgramListing checkAndListProgramWithLines(const ProgramBuffer& buffer, common::MessageSink& messages);

}  // namespace progfile
