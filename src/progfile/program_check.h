// The check that runs on every open: the mode word decides between a listing and a refusal.
#pragma once

#include <cstdint>
#include <string>

#include "progfile/messages.h"
#include "progfile/program_buffer.h"

namespace progfile {

// The big-endian word at offset 64 (filler past the end of the file).
std::uint32_t readModeWord(const ProgramBuffer& buffer);

bool isLadderMode(std::uint32_t modeWord);

// The listing of a ladder program. Empty when nothing was ever loaded (no message), or after showing
// kMsgSfcProgram or kMsgBrokenFile. A ladder program whose tokens list nothing is also empty: callers
// treat every empty result as a refusal.
std::string checkAndListProgram(const ProgramBuffer& buffer, ProgramMessages& messages);

}  // namespace progfile
