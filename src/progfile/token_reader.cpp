#include "progfile/token_reader.h"

namespace progfile {

namespace {

// A type byte outside 2..7 is a token of that many bytes when its closing byte is in place;
// otherwise only it and the byte after it are stepped over. Type 1 closes on itself; type 0 never closes.
std::int32_t foreignTokenLength(const ProgramBuffer& buffer, std::int32_t start, std::uint8_t type) {
    if (type == 0) return 2;
    return buffer.byteAt(static_cast<std::int64_t>(start) + type - 1) == type ? type : 2;
}

}  // namespace

RawToken readToken(const ProgramBuffer& buffer, std::int32_t& position) {
    const std::int32_t start = position;
    auto at = [&](std::int32_t offset) { return buffer.byteAt(static_cast<std::int64_t>(start) + offset); };

    RawToken token;
    token.type = at(0);

    if (token.type == kFiller) {
        position = start + 1;
        token.status = TokenStatus::Filler;
        return token;
    }
    if (token.type < 3 || token.type > 7) {
        position = start + foreignTokenLength(buffer, start, token.type);
        token.status = TokenStatus::Foreign;
        return token;
    }

    const std::uint8_t length = token.type;
    position = start + length;
    token.code = at(1);
    switch (length) {
        case 3: break;
        case 4: token.value = at(2); break;
        case 5: token.value = at(2) | (at(3) << 8); break;
        case 6:
            token.value = at(2) | (at(3) << 8);
            token.fifth = at(4);
            break;
        case 7:
            token.value = static_cast<std::uint32_t>(at(2)) | (static_cast<std::uint32_t>(at(3)) << 8) |
                          (static_cast<std::uint32_t>(at(4)) << 16) | (static_cast<std::uint32_t>(at(5)) << 24);
            break;
    }
    token.status = at(length - 1) == length ? TokenStatus::Complete : TokenStatus::BadClosing;
    return token;
}

}  // namespace progfile
