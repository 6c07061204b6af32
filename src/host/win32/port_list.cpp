/*
 * Normalizes COM port names, orders them by their letters and then their number, and merges the
 * two port lists. joinPortLists takes described ports first, so a name found in both lists keeps
 * its description, then adds each registered name not yet listed, and finally sorts the result by
 * name.
 */
#include "host/win32/port_list.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>

namespace host::win32 {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The letters of a name, and the number after them (0 for none; a number too long to matter is capped).
std::tuple<std::string, unsigned long, std::string> sortKey(std::string_view name) {
    const std::string key = portKey(name);
    const auto digits = std::find_if(key.begin(), key.end(), isDigit);
    unsigned long number = 0;
    // The loop stops once number reaches 100000000, so a very long digit run cannot overflow; the
    // full key in the third element still tells such names apart.
    for (auto it = digits; it != key.end() && isDigit(*it) && number < 100000000; ++it)
        number = number * 10 + static_cast<unsigned long>(*it - '0');
    // For COM10 this yields {"COM", 10, "COM10"}, so COM2 sorts before COM10 although "COM10" <
    // "COM2" as text.
    return {std::string(key.begin(), digits), number, key};
}

}  // namespace

bool isComPortName(std::string_view name) {
    // A bare "COM" has nothing after it and is refused.
    return name.size() > 3 && upper(name[0]) == 'C' && upper(name[1]) == 'O' && upper(name[2]) == 'M';
}

std::string portKey(std::string_view name) {
    if (name.starts_with("\\\\.\\")) name.remove_prefix(4);
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), upper);
    return key;
}

bool portNameLess(std::string_view a, std::string_view b) { return sortKey(a) < sortKey(b); }

std::vector<PortInfo> joinPortLists(std::vector<PortInfo> described, const std::vector<std::string>& registered) {
    std::vector<PortInfo> ports;
    // Compares keys, so \\.\COM3 and com3 count as one port.
    const auto listed = [&](std::string_view name) {
        return std::any_of(ports.begin(), ports.end(),
                           [&](const PortInfo& port) { return portKey(port.device) == portKey(name); });
    };
    // A device SetupAPI lists twice (a stale entry beside the present one) counts once, as the first.
    for (PortInfo& port : described)
        if (isComPortName(port.device) && !listed(port.device)) ports.push_back(std::move(port));
    for (const std::string& name : registered) {
        if (!isComPortName(name) || listed(name)) continue;
        PortInfo port;
        port.device = name;
        ports.push_back(std::move(port));
    }
    std::stable_sort(ports.begin(), ports.end(),
                     [](const PortInfo& a, const PortInfo& b) { return portNameLess(a.device, b.device); });
    return ports;
}

}  // namespace host::win32
