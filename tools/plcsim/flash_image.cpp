/*
 * Keeps the flash as a byte vector that starts erased. erase sets a range to 0xFF, and program
 * ANDs bytes in while tracking the end of the highest programmed range and counting successful
 * calls. writeFileAtomically saves bytes through a temporary file and a rename.
 */
#include "flash_image.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plcsim {

namespace {

bool inside(std::size_t offset, std::size_t length) {
    // Written as a subtraction so that offset + length cannot overflow. An empty range at the very
    // end (offset kSize, length 0) still counts as inside.
    return offset <= FlashImage::kSize && length <= FlashImage::kSize - offset;
}

}  // namespace

FlashImage::FlashImage() : m_bytes(kSize, 0xFF) {}

bool FlashImage::erase(std::size_t offset, std::size_t length) {
    if (!inside(offset, length)) return false;
    std::fill_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(offset), length, std::uint8_t{0xFF});
    return true;
}

bool FlashImage::program(std::size_t offset, std::span<const std::uint8_t> bytes) {
    if (!inside(offset, bytes.size())) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) m_bytes[offset + i] &= bytes[i];
    // Only ever grows, so programmedBytes does not shrink after a later erase.
    m_programmedEnd = std::max(m_programmedEnd, offset + bytes.size());
    ++m_programCount;
    return true;
}

bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried, and a short write continues from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = temporary + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Within one filesystem, rename replaces `path` in one step. On failure the temporary file is
    // removed; O_TRUNC above already empties any file left under that name.
    if (::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace plcsim
