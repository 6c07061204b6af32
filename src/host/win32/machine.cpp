// Who and where on Windows: the computer's DNS host name, the account's name, and the C runtime's local
// time, whose %z is the zone's name rather than its offset.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "host/machine.h"
#include "host/win32/text.h"

namespace host {

std::string hostName() {
    wchar_t name[256] = {};
    DWORD size = 256;
    if (GetComputerNameExW(ComputerNameDnsHostname, name, &size) == 0) return {};
    return win32::narrow(std::wstring_view(name, size));
}

std::string userName() {
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size) != 0 && size > 1) return win32::narrow(std::wstring_view(name, size - 1));
    const char* fromEnvironment = std::getenv("USERNAME");
    return fromEnvironment != nullptr ? fromEnvironment : "";
}

std::tm localTime(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

std::string zoneOffset(std::time_t time) {
    // The local time read back as if it were UTC is ahead of `time` by the zone's offset.
    std::tm local = localTime(time);
    const long long offset = static_cast<long long>(_mkgmtime(&local)) - static_cast<long long>(time);
    const long long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[8];
    std::snprintf(text, sizeof text, "%c%02lld:%02lld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

}  // namespace host
