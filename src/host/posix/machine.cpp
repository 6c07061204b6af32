/*
 * Answers machine.h on POSIX: the host name comes from gethostname, the user from the password
 * database, then $USER, then the numeric effective id, and the local time and zone offset come
 * through localtime_r and strftime.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/machine.h"

namespace host {

std::string hostName() {
    char name[256] = {};
    // One byte short of the zero-filled buffer, so a truncated name still ends in a zero.
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string userName() {
    if (const passwd* user = ::getpwuid(::geteuid()); user != nullptr && user->pw_name != nullptr) return user->pw_name;
    if (const char* fromEnvironment = std::getenv("USER"); fromEnvironment != nullptr) return fromEnvironment;
    return std::to_string(::geteuid());
}

std::tm localTime(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    return local;
}

std::string zoneOffset(std::time_t time) {
    const std::tm local = localTime(time);
    // strftime's %z gives +0800; ISO 8601's extended form wants +08:00.
    char zone[8] = {};
    std::strftime(zone, sizeof zone, "%z", &local);
    char text[8];
    std::snprintf(text, sizeof text, "%.3s:%.2s", zone, zone + 3);
    return text;
}

}  // namespace host
