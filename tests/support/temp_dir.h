// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wpgtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The folder in UTF-8 with the system's separator at its end, as the settings take a folder.
    std::string folder() const;

    // Writes the bytes to a file in the folder and returns its full path.
    std::string write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::filesystem::path m_path;
};

std::vector<std::uint8_t> readFile(const std::filesystem::path& path);
// Writes `text` to a new file at `path`, replacing what was there.
void writeText(const std::filesystem::path& path, std::string_view text);
std::string readText(const std::filesystem::path& path);

// Whether permissions stop nothing for this process (root on POSIX; Windows has no such user).
bool permissionsIgnored();

}  // namespace wpgtest
