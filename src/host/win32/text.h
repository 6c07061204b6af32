// Text at the Win32 boundary: the program keeps UTF-8 inside, Windows' wide calls take UTF-16, and the
// system's reasons for a failure come from FormatMessageW. For the Win32 code alone: host/win32 and the
// Win32 window (winapp); nothing portable includes it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace host::win32 {

// UTF-8 to UTF-16 and back; an invalid sequence becomes U+FFFD, as Windows converts it.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Windows' own sentence for an error code, in English where the system has it, without the final
// full stop and line break; "error N" when it has none.
std::string systemMessage(DWORD error);

}  // namespace host::win32
