// Appending on POSIX: O_APPEND, flock and fdatasync.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/append_file.h"

namespace host {

AppendFile::~AppendFile() {
    if (m_handle != -1) ::close(static_cast<int>(m_handle));
}

bool AppendFile::open(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    m_handle = fd;
    return true;
}

bool AppendFile::append(std::string_view text, AppendFailure& failure) {
    const int fd = static_cast<int>(m_handle);
    // The lock keeps lines whole also where appending alone would not (a network file system); a file
    // that takes no lock is still appended to.
    const bool locked = ::flock(fd, LOCK_EX) == 0;
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int writeError = errno;
    // Handed to the disk before the next PLC: a power cut must not lose what was burnt.
    const bool synced = written < 0 || ::fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int syncError = errno;
    if (locked) ::flock(fd, LOCK_UN);
    failure = {};
    failure.total = text.size();
    if (written < 0) {
        failure.reason = std::strerror(writeError);
        return false;
    }
    failure.written = static_cast<std::size_t>(written);
    if (failure.written != text.size()) {
        failure.step = AppendFailure::Step::Partial;
        return false;
    }
    if (!synced) {
        failure.step = AppendFailure::Step::Sync;
        failure.reason = std::strerror(syncError);
        return false;
    }
    return true;
}

}  // namespace host
