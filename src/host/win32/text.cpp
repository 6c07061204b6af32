/*
 * Converts text between the program's UTF-8 and the UTF-16 that Windows' wide calls take, and
 * turns a Win32 error code into a readable UTF-8 sentence. widen and narrow each call the Windows
 * converter twice. The first call passes no buffer and learns the length; the second fills a
 * string of exactly that length. systemMessage gets its text from FormatMessageW through
 * formatMessage, asking for US English first and then for any language. It trims the trailing
 * punctuation and narrows what is left.
 */
#include "host/win32/text.h"

namespace host::win32 {

std::wstring widen(std::string_view utf8) {
    // An empty input returns before any call, because the converter is always given an explicit
    // count and never a terminated string.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // With no output buffer this call returns the number of UTF-16 units needed; a failure returns
    // 0 and leaves the result empty.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

namespace {

std::wstring formatMessage(DWORD error, DWORD language) {
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length =
        FormatMessageW(flags, nullptr, error, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes FormatMessageW allocate the buffer itself, which
    // LocalFree then releases; on failure length is 0 and the text is empty.
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    LocalFree(buffer);
    return text;
}

}  // namespace

std::string systemMessage(DWORD error) {
    // The CLI's explanations are English; a system without English texts still says something.
    std::wstring text = formatMessage(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    // Language 0 lets FormatMessageW pick from the system's own languages.
    if (text.empty()) text = formatMessage(error, 0);
    // For example "Access is denied.\r\n" becomes "Access is denied".
    while (!text.empty() &&
           (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    // With no text in any language, error 5 reads "error 5".
    if (text.empty()) return "error " + std::to_string(error);
    return narrow(text);
}

}  // namespace host::win32
