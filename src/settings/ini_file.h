// The settings file class: a small INI-style text file in the GBK code page, one "[section]" line and
// "key=value" lines, CR LF line ends. Texts passed in and out are UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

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

    // False when the file does not exist or cannot be read.
    bool OpenForRead();
    // Creates the file or empties an existing one; false when that fails.
    bool OpenForWrite();
    // False when a write could not be completed.
    virtual bool Close();

    // Rewinds and reads lines until one contains `section` anywhere in it.
    bool FindSection(std::string_view section);

    // After the section line, the first line without "[" whose key part (the text before its first "=",
    // not empty) contains `key` anywhere. The value is the text after that "=", without leading and
    // trailing blanks. The search runs to the end of the file, past later section lines.
    // False (value unchanged) when no file is open for reading, or nothing matches.
    bool GetString(std::string_view section, std::string_view key, std::string& value);
    // The value read as a decimal number: an optional sign, then digits up to the first non-digit; no
    // digits read as 0, and numbers beyond the int range stop at its ends.
    bool GetInt(std::string_view section, std::string_view key, int& value);

    // Each writes one line. False, writing nothing, when no file is open for writing or the text has no
    // form in the file's code page.
    bool WriteSection(std::string_view section);
    bool WriteInt(std::string_view key, int value);
    bool WriteString(std::string_view key, std::string_view value);

private:
    enum class Mode { Closed, Read, Write };

    bool writeLine(std::string_view text);
    const std::string* findKey(std::string_view section, std::string_view key);

    std::string m_folder;
    std::string m_fileName;
    Mode m_mode = Mode::Closed;
    std::vector<std::string> m_lines;  // the open file's lines, decoded, without line ends
    std::size_t m_nextLine = 0;        // the read position: the line after the last one read
    std::FILE* m_out = nullptr;
    bool m_writeFailed = false;
};

// The value part of a matching line as GetInt converts it.
int parseIniInt(std::string_view text);

}  // namespace settings
