#include "settings/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "settings/gbk.h"

namespace settings {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Lines end in LF, CR LF or (at the end of the file) nothing. A line that is not valid GBK is kept as an
// empty line: it can match no section and no key.
std::vector<std::string> decodeLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(gbkToUtf8(line).value_or(std::string()));
        start = next;
    }
    return lines;
}

}  // namespace

int parseIniInt(std::string_view text) {
    std::size_t i = 0;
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
    std::error_code error;
    if (!std::filesystem::is_regular_file(path(), error)) return false;
    std::ifstream in(path(), std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    m_lines = decodeLines(bytes);
    m_nextLine = 0;
    m_mode = Mode::Read;
    return true;
}

bool CIniFile::OpenForWrite() {
    Close();
    m_out = std::fopen(path().c_str(), "wb");
    if (m_out == nullptr) return false;
    m_writeFailed = false;
    m_mode = Mode::Write;
    return true;
}

bool CIniFile::Close() {
    bool ok = true;
    if (m_mode == Mode::Write) ok = std::fclose(m_out) == 0 && !m_writeFailed;
    m_out = nullptr;
    m_lines.clear();
    m_nextLine = 0;
    m_mode = Mode::Closed;
    return ok;
}

bool CIniFile::FindSection(std::string_view section) {
    if (m_mode != Mode::Read) return false;
    for (m_nextLine = 0; m_nextLine < m_lines.size();)
        if (m_lines[m_nextLine++].find(section) != std::string::npos) return true;
    return false;
}

const std::string* CIniFile::findKey(std::string_view section, std::string_view key) {
    if (!FindSection(section)) return nullptr;
    while (m_nextLine < m_lines.size()) {
        const std::string& line = m_lines[m_nextLine++];
        const std::size_t equals = line.find('=');
        const std::string_view keyPart =
            equals == std::string::npos ? std::string_view{} : std::string_view(line).substr(0, equals);
        if (line.find('[') == std::string::npos && !keyPart.empty() && keyPart.find(key) != std::string_view::npos)
            return &line;
    }
    return nullptr;
}

bool CIniFile::GetString(std::string_view section, std::string_view key, std::string& value) {
    const std::string* line = findKey(section, key);
    if (line == nullptr) return false;
    value = trimBlanks(std::string_view(*line).substr(line->find('=') + 1));
    return true;
}

bool CIniFile::GetInt(std::string_view section, std::string_view key, int& value) {
    std::string text;
    if (!GetString(section, key, text)) return false;
    value = parseIniInt(text);
    return true;
}

bool CIniFile::writeLine(std::string_view text) {
    if (m_mode != Mode::Write) return false;
    const auto encoded = utf8ToGbk(text);
    if (!encoded) return false;
    std::string line = *encoded;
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
