/*
 * Reads USB ids, serial numbers and port-free names out of Windows' device strings by plain text
 * search; a string that does not match gives an empty or absent result.
 */
#include "host/win32/device_ids.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace host::win32 {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

}  // namespace

std::optional<std::uint16_t> deviceIdNumber(std::string_view id, std::string_view key) {
    // Only positions where four characters still follow the key are tried; a match whose four are
    // not all hex digits, such as VID_04G3, is skipped and the search goes on.
    for (std::size_t at = 0; at + key.size() + 4 <= id.size(); ++at) {
        if (!startsWithNoCase(id.substr(at), key)) continue;
        const std::string_view digits = id.substr(at + key.size(), 4);
        std::uint16_t number = 0;
        const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
        if (error == std::errc() && stop == digits.data() + digits.size()) return number;
    }
    return std::nullopt;
}

std::string serialNumberFromInstanceId(std::string_view id) {
    const auto lastPart = id.rfind('\\');
    if (lastPart == std::string_view::npos) return {};
    if (startsWithNoCase(id, "USB\\")) {
        const std::string_view serial = id.substr(lastPart + 1);
        // A last part with '&' is one Windows made up, so it yields empty.
        return serial.find('&') == std::string_view::npos ? std::string(serial) : std::string();
    }
    if (startsWithNoCase(id, "FTDIBUS\\")) {
        // VID_xxxx+PID_xxxx+serial: the third field.
        const auto first = id.find('+');
        const auto plus = first == std::string_view::npos ? first : id.find('+', first + 1);
        // Needs at least two characters between the second '+' and the backslash: a serial number
        // and its port letter.
        if (plus == std::string_view::npos || plus > lastPart || lastPart - plus < 3) return {};
        // For FTDIBUS\VID_0403+PID_6001+A50285BIA\0000, the nine characters between are cut to
        // eight, giving A50285BI.
        return std::string(id.substr(plus + 1, lastPart - plus - 2));  // without the port's letter
    }
    return {};
}

std::string withoutPortName(std::string_view friendlyName, std::string_view port) {
    const std::string suffix = " (" + std::string(port) + ")";
    if (!port.empty() && friendlyName.ends_with(suffix)) friendlyName.remove_suffix(suffix.size());
    return std::string(friendlyName);
}

}  // namespace host::win32
