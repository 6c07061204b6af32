/*
 * Chooses fonts for the dialog. presentFamily returns the first wished family that is installed.
 * useListingFont gives the listing box a font in which the printable Latin letters share one
 * width; when the box's font fails that test, listingFamily tries the wished families, then
 * fixed-pitch Chinese families, then fixed-pitch families of any set. A subclass deletes the
 * created font after the box's WM_NCDESTROY.
 */
#include "winapp/dialog_fonts.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <string>

#include "host/win32/text.h"

namespace winapp {

namespace {

// The font made for the listing box, deleted when the box goes.
constexpr UINT_PTR kListingFont = 1;

// Returning 0 stops EnumFontFamiliesExW after the first matching face.
int CALLBACK noteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one face of the family is enough
}

bool isInstalled(HDC screen, std::string_view family) {
    const std::wstring name = host::win32::widen(family);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // lfFaceName holds at most LF_FACESIZE - 1 characters and its terminator; an empty name would
    // enumerate every family, so it counts as not installed.
    if (name.empty() || name.size() >= LF_FACESIZE) return false;
    // The zero-filled LOGFONTW keeps the copied name terminated.
    name.copy(wanted.lfFaceName, name.size());
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

// Every printable Latin letter, space included, as wide as the others in the font selected into `dc`.
bool lettersShareOneWidth(HDC dc) {
    std::array<INT, '~' - ' ' + 1> widths{};
    if (GetCharWidth32W(dc, L' ', L'~', widths.data()) == FALSE) return false;
    return std::all_of(widths.begin(), widths.end(), [&](INT width) { return width == widths.front(); });
}

bool lettersShareOneWidth(HDC dc, HFONT font) {
    // The previous font goes back, leaving the shared screen DC as it was found.
    const HGDIOBJ before = SelectObject(dc, font);
    const bool shared = lettersShareOneWidth(dc);
    SelectObject(dc, before);
    return shared;
}

LOGFONTW fontOf(std::wstring_view family, LONG height) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    // The face named wins over the character set: the Chinese set would let the mapper pick another
    // family that writes Chinese.
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    family.substr(0, LF_FACESIZE - 1).copy(font.lfFaceName, LF_FACESIZE - 1);
    return font;
}

int CALLBACK noteFixedPitch(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM found) {
    auto& families = *reinterpret_cast<std::vector<std::string>*>(found);
    const std::wstring_view name = font->lfFaceName;
    // A clear TMPF_FIXED_PITCH bit means fixed pitch. Raster fonts come in a few sizes only, and the
    // families named with '@' write vertically.
    if ((metrics->tmPitchAndFamily & TMPF_FIXED_PITCH) != 0 || (type & RASTER_FONTTYPE) != 0 || name.empty() ||
        name.front() == L'@')
        return 1;
    const std::string family = host::win32::narrow(name);
    // A family reported once per character set or style is kept only once, in the order found.
    if (std::find(families.begin(), families.end(), family) == families.end()) families.push_back(family);
    return 1;
}

LRESULT CALLBACK releaseFont(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR font) {
    // The subclass is removed and the message passed on first, so the box is finished with the
    // font before it is deleted.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(box, releaseFont, kListingFont);
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        DeleteObject(reinterpret_cast<HFONT>(font));
        return result;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

std::string_view presentFamily(const dialogs::FontWish& wish) {
    HDC screen = GetDC(nullptr);
    // When no wish is installed, the first wish is returned anyway; wish.families must not be
    // empty.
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

InstalledFonts installedFonts(LONG height) {
    return {
        [height](std::string_view family) {
            // A family passes only if it is installed and, created at `height`, gives all its
            // letters one width.
            HDC screen = GetDC(nullptr);
            bool shared = false;
            if (isInstalled(screen, family)) {
                const LOGFONTW wanted = fontOf(host::win32::widen(family), height);
                HFONT font = CreateFontIndirectW(&wanted);
                shared = font != nullptr && lettersShareOneWidth(screen, font);
                DeleteObject(font);
            }
            ReleaseDC(nullptr, screen);
            return shared;
        },
        [](bool chinese) {
            HDC screen = GetDC(nullptr);
            LOGFONTW every{};
            // GB2312_CHARSET limits the enumeration to families that write Chinese;
            // DEFAULT_CHARSET lists families of every set.
            every.lfCharSet = chinese ? GB2312_CHARSET : DEFAULT_CHARSET;
            std::vector<std::string> found;
            EnumFontFamiliesExW(screen, &every, noteFixedPitch, reinterpret_cast<LPARAM>(&found), 0);
            ReleaseDC(nullptr, screen);
            return found;
        },
    };
}

std::string listingFamily(const dialogs::FontWish& wish, const InstalledFonts& installed) {
    for (const std::string_view family : wish.families)
        if (!family.empty() && installed.sharesOneWidth(family)) return std::string(family);
    // Chinese fixed-pitch families are tried before all others; an empty result leaves the box's
    // font in place.
    for (const bool chinese : {true, false})
        for (const std::string& family : installed.fixedPitch(chinese))
            if (installed.sharesOneWidth(family)) return family;
    return {};
}

void useListingFont(HWND listing, const dialogs::FontWish& wish) {
    const auto shown = reinterpret_cast<HFONT>(SendMessageW(listing, WM_GETFONT, 0, 0));
    LOGFONTW font{};
    if (shown == nullptr || GetObjectW(shown, sizeof font, &font) == 0) return;
    HDC screen = GetDC(nullptr);
    const bool aligned = lettersShareOneWidth(screen, shown);
    ReleaseDC(nullptr, screen);
    if (aligned) return;  // 宋体: the template's font stays
    // The replacement is made at the shown font's lfHeight, the template's size.
    const std::string family = listingFamily(wish, installedFonts(font.lfHeight));
    if (family.empty()) return;
    const LOGFONTW wanted = fontOf(host::win32::widen(family), font.lfHeight);
    HFONT made = CreateFontIndirectW(&wanted);
    if (made == nullptr) return;
    SendMessageW(listing, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    // The box now uses the font, so only releaseFont deletes it, when the box is destroyed;
    // kListingFont identifies this subclass for its removal.
    SetWindowSubclass(listing, releaseFont, kListingFont, reinterpret_cast<DWORD_PTR>(made));
}

}  // namespace winapp
