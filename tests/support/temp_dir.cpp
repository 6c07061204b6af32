/*
 * Makes a uniquely named folder under the system's temporary folder for one test and removes it
 * with all its contents on destruction. It also writes and reads files, returning paths as UTF-8
 * text, and reports whether permission checks apply.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace wpgtest {

#if defined(_WIN32)
// Windows has no mkdtemp: create_directory makes a folder only where none is, so a taken name means the next.
TempDir::TempDir() {
    std::random_device random;
    // Up to 100 random names are tried before giving up with an exception.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("plcburn-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}
#else
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plcburn-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the writable buffer in place, so pattern then holds the
    // created folder's name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}
#endif

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::folder() const {
    // Appending an empty name adds the trailing separator the settings expect.
    const std::u8string text = (m_path / "").u8string();
    return {text.begin(), text.end()};
}

std::string TempDir::write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    const auto file = m_path / std::u8string(name.begin(), name.end());  // UTF-8 on every system
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // UTF-8, as the program takes paths (string() would be the ANSI code page on Windows).
    const std::u8string name8 = file.u8string();
    return {name8.begin(), name8.end()};
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool permissionsIgnored() {
#if defined(_WIN32)
    return false;
#else
    // An effective user id of 0 is root, for which file permissions stop nothing.
    return geteuid() == 0;
#endif
}

std::string readText(const std::filesystem::path& path) {
    const auto bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

}  // namespace wpgtest
