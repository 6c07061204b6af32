// A file that whole lines are only ever appended to, by several processes at once (a production line's
// burn log): each line goes out in one write on a file opened for appending, under an exclusive lock,
// and is handed to the disk before the call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Why an append failed: the write itself, a write that took only part of the text, or the disk.
struct AppendFailure {
    enum class Step : std::uint8_t { Write, Partial, Sync } step = Step::Write;
    std::string reason;  // the system's words, for Write and Sync
    std::size_t written = 0;
    std::size_t total = 0;
};

class AppendFile {
public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Opens or creates `path` for appending; false with the system's reason in `reason`.
    bool open(const std::string& path, std::string& reason);
    bool isOpen() const { return m_handle != -1; }
    // Appends `text` and waits until it reached the disk; false with what failed in `failure`.
    bool append(std::string_view text, AppendFailure& failure);

private:
    std::intptr_t m_handle = -1;  // a descriptor on POSIX, a HANDLE on Windows
};

}  // namespace host
