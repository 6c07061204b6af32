// Appending on Windows: FILE_APPEND_DATA puts every write at the end, LockFileEx keeps another process's
// line out of ours, and FlushFileBuffers hands it to the disk.
#include <windows.h>

#include "host/append_file.h"
#include "host/win32/text.h"

namespace host {

namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

AppendFile::~AppendFile() {
    if (m_handle != -1) CloseHandle(handleOf(m_handle));
}

bool AppendFile::open(const std::string& path, std::string& reason) {
    // Shared for reading and writing: other plcburns on the same line append to it at the same time.
    const HANDLE file =
        CreateFileW(win32::widen(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = win32::systemMessage(GetLastError());
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    return true;
}

bool AppendFile::append(std::string_view text, AppendFailure& failure) {
    const HANDLE file = handleOf(m_handle);
    // The whole file's range; a file system that takes no lock is still appended to.
    OVERLAPPED range{};
    const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &range) != 0;
    DWORD written = 0;
    const bool wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    const DWORD writeError = GetLastError();
    // Handed to the disk before the next PLC: a power cut must not lose what was burnt.
    const bool synced = !wrote || FlushFileBuffers(file) != 0;
    const DWORD syncError = GetLastError();
    if (locked) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &range);
    failure = {};
    failure.total = text.size();
    if (!wrote) {
        failure.reason = win32::systemMessage(writeError);
        return false;
    }
    failure.written = written;
    if (failure.written != text.size()) {
        failure.step = AppendFailure::Step::Partial;
        return false;
    }
    if (!synced) {
        failure.step = AppendFailure::Step::Sync;
        failure.reason = win32::systemMessage(syncError);
        return false;
    }
    return true;
}

}  // namespace host
