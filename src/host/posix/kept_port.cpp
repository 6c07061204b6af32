#include "host/kept_port.h"

#include <filesystem>
#include <string_view>

namespace host {

namespace {

// /dev/pts/ followed by digits only, after the path is made lexically normal (/dev//pts/3, /dev/pts/./3).
bool numberedPseudoTerminal(const std::filesystem::path& path) {
    constexpr std::string_view kPrefix = "/dev/pts/";
    const std::string normal = path.lexically_normal().string();
    if (!normal.starts_with(kPrefix) || normal.size() == kPrefix.size()) return false;
    return normal.find_first_not_of("0123456789", kPrefix.size()) == std::string::npos;
}

}  // namespace

bool keptPortStillThere(const std::string& device) {
    const std::filesystem::path path(device);
    std::error_code error;
    return std::filesystem::exists(path, error) && !numberedPseudoTerminal(path);
}

bool samePortName(std::string_view a, std::string_view b) { return a == b; }

}  // namespace host
