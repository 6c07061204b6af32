// The burn log of a production line: which program went into which PLC, one JSON line per PLC and
// command. Lines are only ever appended (host/append_file.h), so several plcburn processes may share
// one log and no line is ever torn or lost.
#pragma once

#include <span>
#include <string>

#include "host/append_file.h"

namespace cli {

class BurnLog {
public:
    BurnLog() = default;
    BurnLog(const BurnLog&) = delete;
    BurnLog& operator=(const BurnLog&) = delete;

    // False, with the reason in `error`, when `path` cannot be opened for appending or is one of `inputs`
    // (the program itself, by device and inode, whatever the name).
    bool open(const std::string& path, std::span<const std::string> inputs, std::string& error);
    bool isOpen() const { return m_file.isOpen(); }
    const std::string& path() const { return m_path; }
    // Appends `line` and a line break and hands them to the disk; false with the reason in `error`.
    bool append(const std::string& line, std::string& error);

private:
    std::string m_path;
    host::AppendFile m_file;
};

// Now, as ISO 8601 with the local zone: 2024-05-17T09:30:12.345+08:00.
std::string isoTimeNow();

// The serial number of the USB adapter behind `device` (also through a /dev/serial/by-id/ name); empty
// when the device has none or is no adapter (a pseudo-terminal).
std::string adapterSerialNumber(const std::string& device);

}  // namespace cli
