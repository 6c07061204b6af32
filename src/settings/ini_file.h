// The settings file class: a small INI-style text file in the settings code page (code_page.h), one
// "[section]" line and "key=value" lines, CR LF line ends. Texts passed in and out are UTF-8.
//
// Sections, keys and the "[" rule are matched on the file's bytes, as a program working on narrow GBK
// strings does: the second byte of a GBK character can be any ASCII byte from 0x40 ("[" is 0x5B), so a
// line that holds such a character may hide from a search or be skipped. Only the value is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// A settings file is a few hundred bytes; a larger file than this is not one and is not read.
inline constexpr std::size_t kMaxIniFileSize = std::size_t{1} << 20;

// Why OpenForRead opened nothing. A missing file is a first start; every other reason is a file that is
// there and that we refuse to read, which must therefore never be written over unseen.
enum class ReadProblem : std::uint8_t {
    None,
    Missing,     // no such file (or a folder on its path is a file)
    NotAFile,    // a folder, a pipe, a device: nothing a settings file can be
    TooLarge,    // more than kMaxIniFileSize bytes
    Unreadable,  // the system refused to open or read it (osError says why)
};

struct ReadFailure {
    ReadProblem problem = ReadProblem::None;
    int osError = 0;  // errno for Missing and Unreadable; EISDIR for a folder

    // There is something at the path, and we did not read it.
    bool refused() const { return problem != ReadProblem::None && problem != ReadProblem::Missing; }
};

class CIniFile {
public:
    CIniFile() = default;
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;
    virtual ~CIniFile();

    // The file is folder + name + ".ini"; the folder ends with its separator (or is empty).
    void SetFileName(std::string_view name) { m_fileName = std::string(name) + ".ini"; }
    void SetFolder(std::string_view folder) { m_folder = folder; }
    std::string path() const { return m_folder + m_fileName; }

    // False when the file does not exist, cannot be read or is larger than kMaxIniFileSize;
    // readFailure() then says which.
    bool OpenForRead();
    // Why the last OpenForRead failed; no problem after one that succeeded.
    const ReadFailure& readFailure() const { return m_readFailure; }
    // Creates the file or empties an existing one; false when that fails.
    bool OpenForWrite();
    // False when a write since OpenForWrite, or the closing itself, failed.
    virtual bool Close();

    // Rewinds and reads lines until one contains the bytes of `section` anywhere in it.
    bool FindSection(std::string_view section);

    // After the section line, the first line without a "[" byte whose key part (the bytes before its
    // first "=", not empty) contains the bytes of `key` anywhere. The value is the text after that "=",
    // without leading and trailing blanks (0x20). The search runs to the end of the file, past later
    // section lines. False (value unchanged) when no file is open for reading, or nothing matches.
    bool GetString(std::string_view section, std::string_view key, std::string& value);
    // The value read as C's atoi reads it: white space, an optional sign, then digits up to the first
    // non-digit; no digits read as 0, and numbers beyond the int range stop at its ends.
    bool GetInt(std::string_view section, std::string_view key, int& value);

    // Each writes one line. False when no file is open for writing or the write failed.
    bool WriteSection(std::string_view section);
    bool WriteInt(std::string_view key, int value);
    bool WriteString(std::string_view key, std::string_view value);

private:
    enum class Mode { Closed, Read, Write };

    bool writeLine(std::string_view text);
    // The value's bytes, trimmed, of the line that GetString describes.
    std::optional<std::string_view> findValue(std::string_view section, std::string_view key);

    std::string m_folder;
    std::string m_fileName;
    Mode m_mode = Mode::Closed;
    std::string m_bytes;                    // the open file as it is on disk
    std::vector<std::string_view> m_lines;  // its lines in m_bytes, without line ends
    std::size_t m_nextLine = 0;             // the read position: the line after the last one read
    std::FILE* m_out = nullptr;
    bool m_writeFailed = false;
    ReadFailure m_readFailure;
};

// The value part of a matching line (its bytes) as GetInt converts it.
int parseIniInt(std::string_view text);

}  // namespace settings
