#include "cli/burn_log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "host/output_file.h"
#include "host/serial_ports.h"

namespace cli {

BurnLog::~BurnLog() {
    if (m_fd >= 0) close(m_fd);
}

bool BurnLog::open(const std::string& path, std::span<const std::string> inputs, std::string& error) {
    m_path = path;
    for (const std::string& input : inputs) {
        if (!input.empty() && host::sameFile(path, input)) {
            error = "the burn log " + path + " is " + input + ", which this command reads";
            return false;
        }
    }
    m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        error = "cannot open the burn log " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool BurnLog::append(const std::string& line, std::string& error) {
    const std::string text = line + "\n";
    // The lock keeps lines whole also where appending alone would not (a network file system); a file
    // that takes no lock is still appended to.
    const bool locked = flock(m_fd, LOCK_EX) == 0;
    const ssize_t written = write(m_fd, text.data(), text.size());
    const int writeError = errno;
    // Handed to the disk before the next PLC: a power cut must not lose what was burnt.
    const bool synced = written < 0 || fdatasync(m_fd) == 0 || errno == EINVAL || errno == EROFS;
    const int syncError = errno;
    if (locked) flock(m_fd, LOCK_UN);
    if (written < 0) {
        error = "cannot append to the burn log " + m_path + ": " + std::strerror(writeError);
        return false;
    }
    if (static_cast<std::size_t>(written) != text.size()) {
        error = "the burn log " + m_path + " took only part of a line (" + std::to_string(written) + " of " +
                std::to_string(text.size()) + " bytes)";
        return false;
    }
    if (!synced) {
        error = "the burn log " + m_path + " did not reach the disk: " + std::strerror(syncError);
        return false;
    }
    return true;
}

std::string isoTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // strftime's %z gives +0800; ISO 8601's extended form wants +08:00.
    char zone[8];
    std::strftime(zone, sizeof zone, "%z", &local);
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03d%.3s:%.2s", date, static_cast<int>(millis), zone, zone + 3);
    return text;
}

std::string hostName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string userName() {
    if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_name != nullptr) return user->pw_name;
    if (const char* fromEnvironment = std::getenv("USER"); fromEnvironment != nullptr) return fromEnvironment;
    return std::to_string(geteuid());
}

std::string adapterSerialNumber(const std::string& device) {
    const std::optional<host::PortInfo> port = host::findSerialPort(device);
    return port ? port->serialNumber : std::string();
}

}  // namespace cli
