// The answers of paths.h on Windows: the module's own file name, the folder's owner from its security
// descriptor, Program Files and the Windows folder as the system's, and %APPDATA% for the user's settings.
#include <windows.h>
// After windows.h, whose types it uses.
#include <aclapi.h>

#include <array>
#include <cwctype>
#include <filesystem>
#include <string_view>

#include "host/paths.h"
#include "host/settings_folder.h"
#include "host/win32/text.h"

namespace host {

std::string_view installedSettingsRule() {
    return "Installed (in Program Files, the Windows folder, or a folder you may not write), plcburn keeps it "
           "in %APPDATA%\\plcburn\\plc_sys.ini";
}

namespace {

std::string withSeparator(std::string folder) {
    if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
    return folder;
}

std::wstring environment(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return {};
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);
    }
}

// A folder as one spelling: absolute, \ separators, no . or .., lower case, ending with \.
std::wstring comparable(const std::wstring& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder), error);
    if (error) path = folder;
    std::wstring text = path.lexically_normal().make_preferred().wstring();
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    if (text.empty() || text.back() != L'\\') text += L'\\';
    return text;
}

// Where installers put programs, and the system's own folder.
constexpr std::array<const wchar_t*, 4> kSystemFolderVariables = {L"ProgramFiles", L"ProgramFiles(x86)",
                                                                  L"ProgramW6432", L"SystemRoot"};

}  // namespace

std::string executableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);  // cut short: the path is longer than the buffer
    }
    const std::filesystem::path executable(name);
    if (!executable.has_parent_path()) return {};
    return withSeparator(win32::narrow(executable.parent_path().wstring()));
}

// Windows' permissions are access control lists that no mode bit tells: the honest test is to make a file.
bool folderIsWritable(const std::string& folder) {
    if (folder.empty()) return false;
    const std::wstring probe =
        win32::widen(withSeparator(folder)) + L"plcburn-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

// The owner is this user, or a group this user acts as (an administrator's folders belong to the
// Administrators group).
bool folderIsOwnedByUser(const std::string& folder) {
    if (folder.empty()) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = win32::widen(folder);
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    BOOL member = FALSE;
    bool owned = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) != 0) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::string buffer(size, '\0');
        if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0)
            owned = EqualSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, owner) != 0;
        CloseHandle(token);
    }
    if (!owned && CheckTokenMembership(nullptr, owner, &member) != 0) owned = member != 0;
    LocalFree(descriptor);
    return owned;
}

bool isSystemFolder(const std::string& folder) {
    if (folder.empty()) return false;
    const std::wstring normal = comparable(win32::widen(folder));
    for (const wchar_t* variable : kSystemFolderVariables) {
        const std::wstring value = environment(variable);
        if (!value.empty() && normal.starts_with(comparable(value))) return true;
    }
    return false;
}

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists, in the same step.
    return MoveFileExW(win32::widen(from).c_str(), win32::widen(to).c_str(), 0) != 0;
}

std::string userConfigFolder() {
    const std::wstring appData = environment(L"APPDATA");
    // Only an absolute path: a relative one would put the settings wherever the program was started.
    if (appData.empty() || !std::filesystem::path(appData).is_absolute()) return {};
    return withSeparator(win32::narrow(appData));
}

}  // namespace host
