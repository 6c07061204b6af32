// The burn log of a production line: which program went into which PLC, one JSON line per PLC and
// command. Lines are only ever appended, each with one write() on a file opened for appending and under
// an exclusive lock, so several plcburn processes may share one log and no line is ever torn or lost.
#pragma once

#include <span>
#include <string>

namespace cli {

class BurnLog {
public:
    BurnLog() = default;
    BurnLog(const BurnLog&) = delete;
    BurnLog& operator=(const BurnLog&) = delete;
    ~BurnLog();

    // False, with the reason in `error`, when `path` cannot be opened for appending or is one of `inputs`
    // (the program itself, by device and inode, whatever the name).
    bool open(const std::string& path, std::span<const std::string> inputs, std::string& error);
    bool isOpen() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }
    // Appends `line` and a line break and hands them to the disk; false with the reason in `error`.
    bool append(const std::string& line, std::string& error);

private:
    std::string m_path;
    int m_fd = -1;
};

// Now, as ISO 8601 with the local zone: 2024-05-17T09:30:12.345+08:00.
std::string isoTimeNow();

// This machine's name and the user plcburn runs as, for the log's lines.
std::string hostName();
std::string userName();

// The serial number of the USB adapter behind `device` (also through a /dev/serial/by-id/ name); empty
// when the device has none or is no adapter (a pseudo-terminal).
std::string adapterSerialNumber(const std::string& device);

}  // namespace cli
