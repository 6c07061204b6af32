/*
 * Turns POSIX facts about a serial device into text a user can act on. diagnosePort opens the
 * device itself and maps the failure's errno to a remedy. byIdName finds the device's
 * /dev/serial/by-id alias by comparing resolved paths, and mayOpen asks access() for read and
 * write.
 */
#include "cli/serial_device.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace cli {

namespace {

// The group named in the usermod advice; "dialout" when stat or the group lookup fails.
std::string groupOf(const std::string& device) {
    struct stat info {};
    if (stat(device.c_str(), &info) != 0) return "dialout";
    const group* owner = getgrgid(info.st_gid);
    return owner != nullptr ? owner->gr_name : "dialout";
}

}  // namespace

std::string diagnosePort(const std::string& device) {
    // O_NOCTTY keeps the device from becoming the controlling terminal; O_NONBLOCK keeps open from
    // waiting on the modem's carrier line.
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, before any later call can overwrite errno.
        const int error = errno;
        switch (error) {
            case ENOENT:
                return device + " does not exist: is the adapter plugged in? 'plcburn ports' lists the serial "
                                "ports this machine has; /dev/serial/by-id/ names each USB adapter.";
            case EACCES:
            case EPERM: {
                const std::string group = groupOf(device);
                return "permission denied on " + device + ": join the group that owns it (" + group +
                       "): sudo usermod -aG " + group + " $USER, then log out and in again.";
            }
            case EBUSY:
                return device + " is in use by another program (a terminal program, ModemManager, another "
                                "plcburn): close it and try again.";
            default: return device + ": " + std::strerror(error);
        }
    }
    // A device that opens is judged only by whether it is a terminal, and either way a sentence
    // comes back.
    const bool terminal = isatty(fd) != 0;
    close(fd);
    if (!terminal) return device + " is not a serial device.";
    return device + " opens, but not for Modbus: another program may hold it (see 'fuser " + device + "').";
}

std::string byIdName(const std::string& device) {
    std::error_code error;
    // By-id entries are symbolic links, so both sides are resolved before comparing; a missing
    // by-id directory sets the error and the loop sees no entries.
    const auto target = std::filesystem::canonical(device, error);
    if (error) return {};
    for (const auto& entry : std::filesystem::directory_iterator("/dev/serial/by-id", error)) {
        std::error_code ignored;
        if (std::filesystem::canonical(entry.path(), ignored) == target) return entry.path().string();
    }
    return {};
}

// access() checks against the real user and group IDs.
bool mayOpen(const std::string& device) { return access(device.c_str(), R_OK | W_OK) == 0; }

}  // namespace cli
