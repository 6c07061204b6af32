#include "host/serial_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/posix/port_tree.h"

namespace host {

namespace {

std::string groupName(gid_t gid) {
    const group* owner = getgrgid(gid);
    return owner != nullptr ? owner->gr_name : std::to_string(gid);
}

std::string userName(uid_t uid) {
    const passwd* owner = getpwuid(uid);
    return owner != nullptr ? owner->pw_name : std::to_string(uid);
}

// As 'ls -l' shows it, which is what a user compares with: crw-rw---- root:dialout.
std::string permissionsText(const struct stat& info) {
    std::string text = S_ISCHR(info.st_mode) ? "c" : S_ISREG(info.st_mode) ? "-" : "?";
    constexpr mode_t kBits[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    for (std::size_t i = 0; i < std::size(kBits); ++i) text += (info.st_mode & kBits[i]) != 0 ? "rwx"[i % 3] : '-';
    return text + " " + userName(info.st_uid) + ":" + groupName(info.st_gid);
}

// Serial ports belong to dialout; a device that cannot even be looked at is taken to be one of them.
constexpr const char* kSerialGroup = "dialout";

PortAccess accessTo(const std::string& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return {PortAccess::Remedy::JoinGroup, kSerialGroup, {}};
    constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    const std::string permissions = permissionsText(info);
    if (info.st_uid == getuid() && (info.st_mode & kOwnerReadWrite) != kOwnerReadWrite)
        return {PortAccess::Remedy::OwnerMayChangeMode, {}, permissions};
    if ((info.st_mode & kGroupReadWrite) != kGroupReadWrite)
        return {PortAccess::Remedy::AdministratorMustGrant, kSerialGroup, permissions};
    return {PortAccess::Remedy::JoinGroup, groupName(info.st_gid), permissions};
}

std::string programOf(pid_t pid) {
    std::string name;
    const int fd = open(("/proc/" + std::to_string(pid) + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return name;
    char text[64];
    const ssize_t length = read(fd, text, sizeof text);
    close(fd);
    if (length > 0) name.assign(text, static_cast<std::size_t>(length));
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

PortHolder holderOf(pid_t pid) { return {static_cast<long>(pid), pid > 0 ? programOf(pid) : std::string()}; }

bool isRunning(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// Programs built on Qt's serial port, and the older terminal programs, take a lock file before they open
// a device, and refuse one whose lock another live program holds. Qt looks in these folders in this order and uses the
// first it may read that holds the file or may take it; root is refused there too, although the device itself would
// open for it.
constexpr const char* kLockFolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
                                        "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock"};

std::string lockFileOf(const std::string& device) {
    std::string name = device.starts_with("/dev/") ? device.substr(5) : device;
    std::replace(name.begin(), name.end(), '/', '_');
    for (const char* folder : kLockFolders) {
        const std::string path = std::string(folder) + "/LCK.." + name;
        if (access(folder, R_OK) != 0) continue;
        if (access(path.c_str(), F_OK) == 0 || access(folder, W_OK) == 0) return path;
    }
    return {};
}

// The process that holds the device flock()ed, as our own serial port does while it is open: from
// /proc/locks, whose lines name the holder's pid and the locked file as major:minor:inode in hex.
std::optional<PortHolder> flockHolder(const std::string& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return std::nullopt;
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                  static_cast<unsigned long long>(info.st_ino));
    std::FILE* locks = std::fopen("/proc/locks", "re");
    if (locks == nullptr) return std::nullopt;
    std::optional<PortHolder> holder;
    char line[256];
    while (!holder && std::fgets(line, sizeof line, locks) != nullptr) {
        char kind[16] = {}, file[64] = {};
        long pid = 0;
        // "1: FLOCK  ADVISORY  WRITE 14984 00:19:3 0 EOF"
        if (std::sscanf(line, "%*[^:]: %15s %*s %*s %ld %63s", kind, &pid, file) != 3) continue;
        if (std::strcmp(kind, "FLOCK") == 0 && std::strcmp(file, wanted) == 0 && pid > 0)
            holder = holderOf(static_cast<pid_t>(pid));
    }
    std::fclose(locks);
    return holder;
}

// A process that has the device open. Only processes whose descriptors we may read are seen: all of them
// for root, our own for anyone else. Processes come and go while we look: what vanishes is passed over.
std::optional<PortHolder> processWithOpen(const std::string& device) {
    char target[PATH_MAX];
    if (realpath(device.c_str(), target) == nullptr) return std::nullopt;
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return std::nullopt;
    std::optional<PortHolder> holder;
    while (!holder) {
        const dirent* process = readdir(processes);
        if (process == nullptr) break;
        char* end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        const std::string folder = "/proc/" + std::string(process->d_name) + "/fd";
        DIR* descriptors = opendir(folder.c_str());
        if (descriptors == nullptr) continue;
        while (const dirent* descriptor = readdir(descriptors)) {
            char link[PATH_MAX];
            const ssize_t length = readlink((folder + "/" + descriptor->d_name).c_str(), link, sizeof link - 1);
            if (length <= 0) continue;
            link[length] = '\0';
            if (std::strcmp(link, target) != 0) continue;
            holder = holderOf(static_cast<pid_t>(pid));
            break;
        }
        closedir(descriptors);
    }
    closedir(processes);
    return holder;
}

// Who holds the device, by what each kind of holder leaves: our lock, a lock file, an open descriptor.
std::optional<PortHolder> anyHolder(const std::string& device) {
    if (auto holder = flockHolder(device)) return holder;
    if (auto holder = lockFileHolder(device)) return holder;
    return processWithOpen(device);
}

PortOpenError inUse(std::optional<PortHolder> holder) {
    return {PortOpenError::Kind::InUse, {}, std::move(holder), std::nullopt};
}

}  // namespace

PortOpenError describeOpenError(const std::string& device, int code) {
    PortOpenError error{PortOpenError::Kind::Other, std::strerror(code), std::nullopt, std::nullopt};
    switch (code) {
        // A USB adapter pulled out may leave its name behind for a moment, without a device under it.
        case ENOENT:
        case ENODEV:
        case ENXIO: error.kind = PortOpenError::Kind::Missing; break;
        case EACCES:
        case EPERM:
            error.kind = PortOpenError::Kind::AccessDenied;
            error.access = accessTo(device);
            break;
        // Another program asked for exclusive use (TIOCEXCL), or holds our own lock: its lock, if any, names it.
        case EBUSY:
        case EWOULDBLOCK:
            error.kind = PortOpenError::Kind::InUse;
            error.holder = anyHolder(device);
            break;
        case ENOTTY: error.kind = PortOpenError::Kind::NotSerial; break;
        default: break;
    }
    return error;
}

std::optional<PortOpenError> exclusiveUseOverridden(const std::string& device) {
    if (geteuid() != 0) return std::nullopt;
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    int exclusive = 0;
    if (isatty(fd) == 0 || ioctl(fd, TIOCGEXCL, &exclusive) != 0) exclusive = 0;
    close(fd);
    if (exclusive == 0) return std::nullopt;
    return inUse(anyHolder(device));
}

std::string byIdName(const std::string& device) { return posix::linkTo("/dev/serial/by-id", device); }

// Both Qt's format ("pid\nprogram\nhost") and the UUCP one ("      pid") begin with the process id. Qt keeps
// its lock file flock()ed while the port is open; a lock without that is live while its process runs.
std::optional<PortHolder> lockFileHolder(const std::string& device) {
    const std::string path = lockFileOf(device);
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    char text[128] = {};
    const ssize_t length = read(fd, text, sizeof text - 1);
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    const long pid = length > 0 ? std::strtol(text, nullptr, 10) : 0;
    if (!held && !isRunning(static_cast<pid_t>(pid))) return std::nullopt;  // stale: Qt takes it over itself
    return holderOf(static_cast<pid_t>(pid));
}

std::optional<PortOpenError> openRefusal(const std::string& device) {
    if (access(device.c_str(), R_OK | W_OK) != 0) return describeOpenError(device, errno);
    if (std::optional<PortHolder> holder = lockFileHolder(device)) return inUse(std::move(holder));
    return std::nullopt;
}

}  // namespace host
