#include "progfile/program_check.h"

#include "progfile/file_format.h"
#include "progfile/listing.h"

namespace progfile {

std::uint32_t readModeWord(const ProgramBuffer& buffer) {
    std::uint32_t word = 0;
    for (std::int32_t i = 0; i < 4; ++i) word = (word << 8) | buffer.byteAt(kModeWordOffset + i);
    return word;
}

bool isLadderMode(std::uint32_t modeWord) { return modeWord == kModeLadder || modeWord == kModeLadderAlt; }

std::string checkAndListProgram(const ProgramBuffer& buffer, ProgramMessages& messages) {
    if (!buffer.isLoaded()) return {};
    const std::uint32_t mode = readModeWord(buffer);
    if (isLadderMode(mode)) return buildListing(buffer);
    messages.show(mode == kModeSfc ? kMsgSfcProgram : kMsgBrokenFile);
    return {};
}

}  // namespace progfile
