// Output files on Windows: the temporary file is made with CREATE_NEW beside the output, written through
// a C stream on its handle, and moved into place with MoveFileExW, which replaces the old output in one step.
#include "host/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "host/win32/text.h"

namespace host {

namespace {

// The volume and file index, which name one file whatever path leads to it (as device and inode do).
bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // No access asked and every sharing mode: this opens what another program has open, folders too.
    const HANDLE file =
        CreateFileW(win32::widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known;
}

std::string cannotWrite(const std::string& path, DWORD error) {
    return "cannot write " + path + ": " + win32::systemMessage(error);
}

// A name beside `path` that nothing has: CREATE_NEW refuses a name that is taken, so a clash means the next.
HANDLE createTemporary(const std::string& path, std::string& name, DWORD& error) {
    const unsigned process = GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = path + "." + std::to_string(process) + "-" + std::to_string(GetTickCount() + attempt) + ".tmp";
        const HANDLE file = CreateFileW(win32::widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        error = GetLastError();
        if (file != INVALID_HANDLE_VALUE || error != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return fileIdentity(a, first) && fileIdentity(b, second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::openTemporary(const std::string& path, std::string& error) {
    std::string temporary;
    DWORD failure = 0;
    const HANDLE file = createTemporary(path, temporary, failure);
    if (file == INVALID_HANDLE_VALUE) {
        error = cannotWrite(path, failure);
        return false;
    }
    // Binary: the output's bytes are written as they are, with no line ends changed.
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_BINARY | _O_WRONLY);
    m_stream = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (m_stream == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(file);
        DeleteFileW(win32::widen(temporary).c_str());
        return false;
    }
    m_path = path;
    m_temporary = temporary;
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (m_stream == nullptr) return false;
    const bool written = std::fflush(m_stream) == 0 && std::ferror(m_stream) == 0;
    const int writeError = errno;
    // Every byte on the disk before the name points at it.
    const bool flushed = written && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_stream)))) != 0;
    const DWORD flushError = GetLastError();
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    if (!written || !closed) {
        error = "cannot write " + m_path + ": " + std::strerror(written ? errno : writeError);
        discard();
        return false;
    }
    if (!flushed) {
        error = cannotWrite(m_path, flushError);
        discard();
        return false;
    }
    if (MoveFileExW(win32::widen(m_temporary).c_str(), win32::widen(m_path).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        error = cannotWrite(m_path, GetLastError());
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

void OutputFile::discard() {
    if (m_stream != nullptr) std::fclose(m_stream);
    m_stream = nullptr;
    if (!m_temporary.empty()) DeleteFileW(win32::widen(m_temporary).c_str());
    m_temporary.clear();
}

bool finishStream(std::FILE* stream, std::string& error) {
    if (std::fflush(stream) == 0 && std::ferror(stream) == 0) return true;
    error = std::string("cannot write the output: ") + std::strerror(errno);
    return false;
}

}  // namespace host
