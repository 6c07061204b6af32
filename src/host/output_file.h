// An output file that never destroys an input and is never left half-written: it is written to a
// temporary file beside its path and renamed into place only once every byte reached the disk.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace host {

// Two names of one file: the same device and inode, once both exist.
bool sameFile(const std::string& a, const std::string& b);

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // an output that was not committed leaves nothing behind

    // False, with the reason in `error`, when `path` is one of `inputs` (the same file, by device and
    // inode, whatever the name) or the temporary file cannot be created.
    bool open(const std::string& path, std::span<const std::string> inputs, std::string& error);
    std::FILE* stream() const { return m_stream; }
    // Checks every write, closes and renames into place; false with the reason, and nothing left.
    bool commit(std::string& error);

private:
    // The system's part of open: the temporary file beside `path`, its stream in m_stream.
    bool openTemporary(const std::string& path, std::string& error);
    void discard();

    std::string m_path;
    std::string m_temporary;
    std::FILE* m_stream = nullptr;
};

// Flushes and checks a stream the command wrote to (stdout): false with the reason after a failed write.
bool finishStream(std::FILE* stream, std::string& error);

}  // namespace host
