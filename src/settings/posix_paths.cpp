// The answers of platform_paths.h on Linux: the kernel names the executable in /proc/self/exe, and the
// configuration folder follows the XDG base directory rules.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "settings/platform_paths.h"

namespace settings {

namespace {

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The XDG rules ignore a relative path in the environment.
bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string executableFolder() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !executable.has_parent_path()) return {};
    return withSeparator(executable.parent_path().string());
}

bool folderIsWritable(const std::string& folder) { return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0; }

std::string userConfigFolder() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (isAbsolute(configHome)) return withSeparator(configHome);
    const char* home = std::getenv("HOME");
    if (!isAbsolute(home)) {
        // A service started without HOME still has a home folder in the user database.
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (!isAbsolute(home)) return {};
    return withSeparator(home) + ".config/";
}

}  // namespace settings
