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

// A program that holds a port: from its lock file or its open descriptors.
struct PortHolder {
    pid_t pid = 0;
    std::string program;  // empty when the system does not tell us
};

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

std::string joinGroup(const std::string& group) {
    return "join the group that owns it (" + group + "): sudo usermod -aG " + group +
           " $USER, then log out and in again.";
}

std::string permissionDenied(const std::string& device) {
    const std::string prefix = "permission denied on " + device + ": ";
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return prefix + joinGroup("dialout");  // what serial ports belong to
    constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;
    constexpr mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;
    if (info.st_uid == getuid() && (info.st_mode & kOwnerReadWrite) != kOwnerReadWrite)
        return prefix + "it is yours, but its permissions (" + permissionsText(info) +
               ") forbid reading and writing: chmod u+rw " + device + ".";
    if ((info.st_mode & kGroupReadWrite) != kGroupReadWrite)
        return prefix + "its permissions (" + permissionsText(info) +
               ") let no group read and write it, so joining a group would not help: ask the administrator to give "
               "it to the group dialout (a udev rule with GROUP=\"dialout\", MODE=\"0660\").";
    return prefix + joinGroup(groupName(info.st_gid));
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
            holder = PortHolder{static_cast<pid_t>(pid), programOf(static_cast<pid_t>(pid))};
    }
    std::fclose(locks);
    return holder;
}

// The live holder of the device's lock file. Both Qt's format ("pid\nprogram\nhost") and the UUCP one
// ("      pid") begin with the process id. Qt keeps its lock file flock()ed while the port is open; a
// lock without that is live while its process runs.
std::optional<PortHolder> lockHolder(const std::string& device) {
    const std::string path = lockFileOf(device);
    const int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    char text[128] = {};
    const ssize_t length = read(fd, text, sizeof text - 1);
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    const long pid = length > 0 ? std::strtol(text, nullptr, 10) : 0;
    if (!held && !isRunning(static_cast<pid_t>(pid))) return std::nullopt;  // stale: Qt takes it over itself
    return PortHolder{static_cast<pid_t>(pid), pid > 0 ? programOf(static_cast<pid_t>(pid)) : std::string()};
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
            holder = PortHolder{static_cast<pid_t>(pid), programOf(static_cast<pid_t>(pid))};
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
    if (auto holder = lockHolder(device)) return holder;
    return processWithOpen(device);
}

std::string inUse(const std::string& device, const std::optional<PortHolder>& holder) {
    std::string who = "(a terminal program, ModemManager, another plcburn)";
    if (holder && holder->pid > 0)
        who = "(" + (holder->program.empty() ? std::string() : holder->program + ", ") + "pid " +
              std::to_string(holder->pid) + ")";
    return device + " is in use by another program " + who + ": close it and try again.";
}

std::string missingDevice(const std::string& device) {
    return device +
           " does not exist: is the adapter plugged in? 'plcburn ports' lists the serial ports this machine "
           "has; /dev/serial/by-id/ names each USB adapter.";
}

}  // namespace

std::string diagnosePort(const std::string& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
            case ENOENT: return missingDevice(device);
            case EACCES:
            case EPERM: return permissionDenied(device);
            case EBUSY: {
                // Another program asked for exclusive use (TIOCEXCL); its lock, if any, names it.
                return inUse(device, anyHolder(device));
            }
            default: return device + ": " + std::strerror(error);
        }
    }
    const bool terminal = isatty(fd) != 0;
    int exclusive = 0;
    if (terminal && ioctl(fd, TIOCGEXCL, &exclusive) != 0) exclusive = 0;
    close(fd);
    if (!terminal) return device + " is not a serial device.";
    // The device opened, so what refused it was a lock, or an exclusive use that only root passes.
    if (const std::optional<PortHolder> holder = flockHolder(device)) return inUse(device, holder);
    if (const std::optional<PortHolder> holder = lockHolder(device)) return inUse(device, holder);
    if (exclusive != 0) return inUse(device, processWithOpen(device));
    return device + " opens, but not for Modbus: another program may hold it (see 'fuser " + device + "').";
}

bool exclusiveUseOverridden(const std::string& device) {
    if (geteuid() != 0) return false;
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int exclusive = 0;
    if (isatty(fd) == 0 || ioctl(fd, TIOCGEXCL, &exclusive) != 0) exclusive = 0;
    close(fd);
    return exclusive != 0;
}

std::string byIdName(const std::string& device) { return posix::linkTo("/dev/serial/by-id", device); }

bool heldByLockFile(const std::string& device) { return lockHolder(device).has_value(); }

std::string openRefusal(const std::string& device) {
    if (access(device.c_str(), R_OK | W_OK) != 0) {
        const int error = errno;
        switch (error) {
            case ENOENT: return missingDevice(device);
            case EACCES:
            case EPERM: return permissionDenied(device);
            default: return device + ": " + std::strerror(error);
        }
    }
    if (const std::optional<PortHolder> holder = lockHolder(device)) return inUse(device, holder);
    return {};
}

}  // namespace host
