// The answers of platform_paths.h on Linux: the kernel names the executable in /proc/self/exe, and the
// configuration folder follows the XDG base directory rules.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "host/paths.h"
#include "host/settings_folder.h"

namespace host {

std::string_view installedSettingsRule() {
    return "Installed (in /usr, /opt), plcburn and the window keep it in ~/.config/plcburn/plc_sys.ini "
           "($XDG_CONFIG_HOME/plcburn/ when set)";
}

namespace {

std::string withSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// Where packages and administrators install programs; /usr/local is below /usr. /bin and /sbin are
// their own folders on systems that have not merged them into /usr.
constexpr std::array<std::string_view, 4> kSystemPrefixes = {"/usr/", "/opt/", "/bin/", "/sbin/"};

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

bool folderIsOwnedByUser(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && stat(folder.c_str(), &info) == 0 && info.st_uid == geteuid();
}

bool isSystemFolder(const std::string& folder) {
    // "/usr/local/../../home/" is no system folder, and "/usrx/" is none either.
    const std::string normal = withSeparator(std::filesystem::path(folder).lexically_normal().string());
    for (const std::string_view prefix : kSystemPrefixes)
        if (normal.starts_with(prefix)) return true;
    return false;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: a second name refuses to replace anything as well,
    // and then the first goes. Folders take no second name, and stay where they are.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    if (unlink(from.c_str()) == 0) return true;
    unlink(to.c_str());
    return false;
}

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

}  // namespace host
