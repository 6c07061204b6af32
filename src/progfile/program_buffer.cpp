/*
 * Fills a ProgramBuffer from memory (assign) or from a file (loadProgramFile). Both refuse sizes
 * past kMaxProgramFileSize and record the file size. Both then allocate the page-rounded length
 * filled with kFiller before copying the bytes in, so the padding reads as filler.
 */
#include "progfile/program_buffer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <new>

namespace progfile {

// Rounds up to whole pages: 5000 becomes 8192, while 4096 and 0 stay as they are.
std::int32_t paddedLength(std::int32_t fileSize) {
    const std::int32_t rest = fileSize % kBufferPage;
    return rest == 0 ? fileSize : fileSize - rest + kBufferPage;
}

bool ProgramBuffer::assign(const std::uint8_t* data, std::size_t size) {
    if (size > static_cast<std::size_t>(kMaxProgramFileSize)) return false;
    fileSize = static_cast<std::int32_t>(size);
    bufferLength = paddedLength(fileSize);
    bytes.emplace(static_cast<std::size_t>(bufferLength), kFiller);
    std::copy(data, data + size, bytes->begin());
    return true;
}

bool loadProgramFile(ProgramBuffer& buffer, std::string_view path, common::MessageSink& messages) {
    if (path.empty()) {
        messages.show(kMsgNoPath);
        return false;
    }

    const std::filesystem::path filePath(std::u8string(path.begin(), path.end()));
    std::error_code error;
    // The error_code overload returns false, for example for a missing file, instead of throwing.
    if (!std::filesystem::is_regular_file(filePath, error)) return false;

    std::ifstream file(filePath, std::ios::binary);
    if (!file) return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, which this refuses.
    if (size < 0 || size > kMaxProgramFileSize) return false;

    // The old array is freed before the new one is taken, so the two are never held at once. A
    // failed allocation therefore leaves the buffer empty.
    buffer.bytes.reset();
    buffer.fileSize = static_cast<std::int32_t>(size);
    buffer.bufferLength = paddedLength(buffer.fileSize);
    try {
        buffer.bytes.emplace(static_cast<std::size_t>(buffer.bufferLength), kFiller);
    } catch (const std::bad_alloc&) {
        buffer.fileSize = 0;
        buffer.bufferLength = 0;
        return false;
    }

    // A short read is not an error: what was not read stays filler, and fileSize keeps the size seen above.
    file.seekg(0, std::ios::beg);
    file.read(reinterpret_cast<char*>(buffer.bytes->data()), size);
    return true;
}

}  // namespace progfile
