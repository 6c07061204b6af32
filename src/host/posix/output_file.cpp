/*
 * Keeps OutputFile's promise on POSIX: open makes a uniquely named temporary beside the path with
 * mkstemp, commit flushes, closes and renames it over the path, and discard, which the destructor
 * also runs, closes any stream and unlinks the temporary while one is named. After a successful
 * commit m_temporary is empty, so the destructor leaves the renamed file alone.
 */
#include "host/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace host {

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

namespace {

std::string reason(int error) { return std::strerror(error); }

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::openTemporary(const std::string& path, std::string& error) {
    std::string pattern = path + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + reason(errno);
        return false;
    }
    // mkstemp makes the file private; an output gets the permissions any new file of the user's gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_stream = fdopen(fd, "wb");
    if (m_stream == nullptr) {
        error = "cannot write " + path + ": " + reason(errno);
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    m_path = path;
    m_temporary = pattern;
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (m_stream == nullptr) return false;
    const bool written = std::fflush(m_stream) == 0 && std::ferror(m_stream) == 0;
    // errno is saved before fclose, which may overwrite it; when the flush failed, the reported
    // reason is the write's.
    const int writeError = errno;
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    if (!written || !closed) {
        error = "cannot write " + m_path + ": " + reason(written ? errno : writeError);
        discard();
        return false;
    }
    if (std::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        error = "cannot write " + m_path + ": " + reason(errno);
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::discard() {
    if (m_stream != nullptr) std::fclose(m_stream);
    m_stream = nullptr;
    if (!m_temporary.empty()) unlink(m_temporary.c_str());
    m_temporary.clear();
}

bool finishStream(std::FILE* stream, std::string& error) {
    if (std::fflush(stream) == 0 && std::ferror(stream) == 0) return true;
    error = "cannot write the output: " + reason(errno);
    return false;
}

}  // namespace host
