/*
 * Reads a four-byte mode word from the loaded program and lets only the two ladder modes through
 * to the listing builders. Both public entry points share one acceptance check, so the plain-text
 * and line-annotated listings refuse the same files with the same message.
 */
#include "progfile/program_check.h"

#include "progfile/file_format.h"
#include "progfile/listing.h"

namespace progfile {

std::uint32_t readModeWord(const ProgramBuffer& buffer) {
    std::uint32_t word = 0;
    // Each earlier byte is shifted up eight bits, so the first byte is the most significant: bytes
    // 0x12 0x34 0x56 0x78 give 0x12345678.
    for (std::int32_t i = 0; i < 4; ++i) word = (word << 8) | buffer.byteAt(kModeWordOffset + i);
    return word;
}

bool isLadderMode(std::uint32_t modeWord) { return modeWord == kModeLadder || modeWord == kModeLadderAlt; }

namespace {

// Shows the refusal a mode word calls for; true when the program may be listed.
bool modeAccepted(const ProgramBuffer& buffer, common::MessageSink& messages) {
    if (!buffer.isLoaded()) return false;
    const std::uint32_t mode = readModeWord(buffer);
    if (isLadderMode(mode)) return true;
    // The SFC mode gets its own message; any other word that is not a ladder mode is reported as a
    // broken file.
    messages.show(mode == kModeSfc ? kMsgSfcProgram : kMsgBrokenFile);
    return false;
}

}  // namespace

std::string checkAndListProgram(const ProgramBuffer& buffer, common::MessageSink& messages) {
    return modeAccepted(buffer, messages) ? buildListing(buffer) : std::string();
}

ProgramListing checkAndListProgramWithLines(const ProgramBuffer& buffer, common::MessageSink& messages) {
    return modeAccepted(buffer, messages) ? listProgram(buffer) : ProgramListing();
}

}  // namespace progfile
