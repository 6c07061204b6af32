#include "winapp/dialog_fonts.h"

#include <windows.h>

#include <string>

#include "host/win32/text.h"

namespace winapp {

namespace {

int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one face of the family is enough
}

bool isInstalled(HDC screen, std::string_view family) {
    const std::wstring name = host::win32::widen(family);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    if (name.empty() || name.size() >= LF_FACESIZE) return false;
    name.copy(wanted.lfFaceName, name.size());
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

std::string_view presentFamily(const dialogs::FontWish& wish) {
    HDC screen = GetDC(nullptr);
    std::string_view chosen = wish.families.front();
    for (const std::string_view family : wish.families) {
        if (!family.empty() && isInstalled(screen, family)) {
            chosen = family;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return chosen;
}

}  // namespace winapp
