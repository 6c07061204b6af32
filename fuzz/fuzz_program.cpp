// Every byte sequence is a possible program file: check, list and decode it without crashing,
// hanging or reading out of bounds, and keep the readers' promises about where they stop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "progfile/decoder.h"
#include "progfile/program_check.h"

namespace {

class IgnoreMessages : public progfile::ProgramMessages {
public:
    void show(const progfile::Message&) override {}
};

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    progfile::ProgramBuffer buffer;
    if (!buffer.assign(data, size)) return 0;

    IgnoreMessages messages;
    const std::string listing = progfile::checkAndListProgram(buffer, messages);
    // Nothing follows END in a listing.
    const auto end = listing.find("END  ");
    require(end == std::string::npos || end + 5 == listing.size());

    // Each token is at least one byte, so the decoder must reach the end within that many calls.
    progfile::Decoder decoder(buffer);
    std::size_t calls = 0;
    while (decoder.decodeNextToken()) {
        require(++calls <= size);
        require(decoder.token.classCode >= 0 && decoder.token.classCode <= 573);
        require(decoder.token.operandCount >= 0 && decoder.token.operandCount <= 5);
    }
    require(decoder.readPosition >= buffer.fileSize);
    return 0;
}
