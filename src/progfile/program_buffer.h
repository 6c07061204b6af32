// The loaded program file, padded with filler to a whole number of 4096-byte pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "progfile/file_format.h"
#include "progfile/messages.h"

namespace progfile {

inline constexpr std::int32_t kBufferPage = 4096;

// Program files are a few kilobytes; anything past this cannot be a ladder program and is refused
// before memory is taken for it (the size fields are 32-bit signed, so the cap also keeps them exact).
inline constexpr std::int64_t kMaxProgramFileSize = 64 * 1024 * 1024;

struct ProgramBuffer {
    // None until the first successful load; an empty file loads as an empty array.
    std::optional<std::vector<std::uint8_t>> bytes;
    std::int32_t fileSize = 0;
    std::int32_t bufferLength = 0;

    bool isLoaded() const { return bytes.has_value(); }

    // Every reader sees filler at and past the end of the file, also beyond the array.
    std::uint8_t byteAt(std::int64_t position) const {
        return position >= 0 && position < fileSize ? (*bytes)[static_cast<std::size_t>(position)] : kFiller;
    }

    // Replaces the content with these bytes, as a load of a file holding them would.
    // False (and nothing changed) past kMaxProgramFileSize.
    bool assign(const std::uint8_t* data, std::size_t size);
};

std::int32_t paddedLength(std::int32_t fileSize);

// Reads the whole file at `path` into `buffer`. An empty path shows kMsgNoPath; a file that cannot be
// opened, is not a regular file or is larger than kMaxProgramFileSize gives false with no message.
// On false the buffer is unchanged, except when memory for the new bytes could not be had: it is then empty.
bool loadProgramFile(ProgramBuffer& buffer, std::string_view path, common::MessageSink& messages);

}  // namespace progfile
