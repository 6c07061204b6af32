// The user's language on Windows: the display language the user chose (Settings, Time & language), which
// is what Windows' own texts are shown in, rather than the formats of numbers and dates.
#include <windows.h>

#include "host/user_language.h"
#include "host/win32/text.h"

namespace host {

std::string userLanguage() {
    const LANGID language = GetUserDefaultUILanguage();
    if (language == 0) return {};
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(language, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0)
        return win32::narrow(name);
    // A language Windows has no name for states none, except that its primary language still says Chinese.
    return PRIMARYLANGID(language) == LANG_CHINESE ? "zh" : "";
}

}  // namespace host
