#include "settings/ini_file.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "common/code_page.h"
#include "common/utf8_path.h"
#include "host/file_open.h"

namespace settings {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// White space as C's isspace knows it in the "C" locale; atoi skips it before the number.
constexpr bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Lines end in LF, CR LF or (at the end of the file) nothing.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// The whole file, or why not: the system's error, or more than kMaxIniFileSize bytes.
std::optional<std::string> readSmallFile(const std::string& path, ReadFailure& failure) {
    std::FILE* in = host::openFile(path, "rb");
    if (in == nullptr) {
        const int error = errno;
        failure = {error == ENOENT ? ReadProblem::Missing : ReadProblem::Unreadable, error};
        return std::nullopt;
    }
    std::string bytes;
    char chunk[4096];
    std::size_t got = 0;
    // Reading one byte past the limit tells a file at the limit from a larger one, however it grows.
    while (bytes.size() <= kMaxIniFileSize && (got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, got);
    const int readError = std::ferror(in) == 0 ? 0 : errno != 0 ? errno : EIO;
    std::fclose(in);
    if (readError != 0) {
        failure = {ReadProblem::Unreadable, readError};
        return std::nullopt;
    }
    if (bytes.size() > kMaxIniFileSize) {
        failure = {ReadProblem::TooLarge, 0};
        return std::nullopt;
    }
    return bytes;
}

// What is at `path`, when it is anything but a regular file: nothing, a folder, a pipe, or a path the
// system will not look into.
std::optional<ReadFailure> notARegularFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(common::pathFromUtf8(path), error);
    switch (status.type()) {
        case fs::file_type::regular: return std::nullopt;
        case fs::file_type::not_found: return ReadFailure{ReadProblem::Missing, ENOENT};
        case fs::file_type::directory: return ReadFailure{ReadProblem::NotAFile, EISDIR};
        case fs::file_type::none: return ReadFailure{ReadProblem::Unreadable, error.value()};
        default: return ReadFailure{ReadProblem::NotAFile, 0};
    }
}

}  // namespace

int parseIniInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<int>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (value < kLimit) value = value * 10 + (text[i] - '0');
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

CIniFile::~CIniFile() { Close(); }

bool CIniFile::OpenForRead() {
    Close();
    m_readFailure = {};
    // Anything but a regular file (a folder, a pipe that would block) is no settings file.
    if (const auto failure = notARegularFile(path())) {
        m_readFailure = *failure;
        return false;
    }
    auto bytes = readSmallFile(path(), m_readFailure);
    if (!bytes) return false;
    m_bytes = std::move(*bytes);
    m_lines = splitLines(m_bytes);
    m_nextLine = 0;
    m_mode = Mode::Read;
    return true;
}

bool CIniFile::OpenForWrite() {
    Close();
    m_out = host::openFile(path(), "wb");
    if (m_out == nullptr) return false;
    m_writeFailed = false;
    m_mode = Mode::Write;
    return true;
}

bool CIniFile::Close() {
    bool ok = true;
    // The lines sit in stdio's buffer until here, so a full disk often shows only now.
    if (m_mode == Mode::Write) ok = std::fclose(m_out) == 0 && !m_writeFailed;
    m_out = nullptr;
    m_lines.clear();
    m_bytes.clear();
    m_nextLine = 0;
    m_mode = Mode::Closed;
    return ok;
}

bool CIniFile::FindSection(std::string_view section) {
    if (m_mode != Mode::Read) return false;
    for (m_nextLine = 0; m_nextLine < m_lines.size();)
        if (m_lines[m_nextLine++].find(section) != std::string_view::npos) return true;
    return false;
}

std::optional<std::string_view> CIniFile::findValue(std::string_view section, std::string_view key) {
    if (!FindSection(section)) return std::nullopt;
    while (m_nextLine < m_lines.size()) {
        const std::string_view line = m_lines[m_nextLine++];
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || line.find('[') != std::string_view::npos) continue;
        const std::string_view keyPart = line.substr(0, equals);
        if (!keyPart.empty() && keyPart.find(key) != std::string_view::npos) return trimBlanks(line.substr(equals + 1));
    }
    return std::nullopt;
}

bool CIniFile::GetString(std::string_view section, std::string_view key, std::string& value) {
    const auto bytes = findValue(section, key);
    if (!bytes) return false;
    value = common::fromCodePage(*bytes);
    return true;
}

bool CIniFile::GetInt(std::string_view section, std::string_view key, int& value) {
    const auto bytes = findValue(section, key);
    if (!bytes) return false;
    value = parseIniInt(*bytes);
    return true;
}

bool CIniFile::writeLine(std::string_view text) {
    if (m_mode != Mode::Write) return false;
    std::string line = common::toCodePage(text);
    line.append(kLineEnd);
    if (std::fwrite(line.data(), 1, line.size(), m_out) != line.size()) {
        m_writeFailed = true;
        return false;
    }
    return true;
}

bool CIniFile::WriteSection(std::string_view section) {
    std::string line = "[";
    line.append(section).append("]");
    return writeLine(line);
}

bool CIniFile::WriteInt(std::string_view key, int value) { return WriteString(key, std::to_string(value)); }

bool CIniFile::WriteString(std::string_view key, std::string_view value) {
    std::string line(key);
    line.append("=").append(value);
    return writeLine(line);
}

}  // namespace settings
