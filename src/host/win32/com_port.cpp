/*
 * Turns the port name a user types into the path CreateFileW opens, by a case-blind test for COM
 * and a number.
 */
#include "host/win32/com_port.h"

#include <algorithm>
#include <cctype>

#include "host/win32/text.h"

namespace host::win32 {

std::wstring comDevicePath(const std::string& name) {
    // COM plus one to three digits, the first not 0: "com12" passes, "COM0" and "COM1234" do not.
    const bool isCom = name.size() > 3 && name.size() <= 6 &&
                       std::equal(name.begin(), name.begin() + 3, "COM",
                                  [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; }) &&
                       std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                       name[3] != '0';
    return isCom ? L"\\\\.\\" + widen(name) : widen(name);
}

}  // namespace host::win32
