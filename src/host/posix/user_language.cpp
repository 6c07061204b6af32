// The user's language on POSIX, in the order gettext consults the environment for messages.
#include <array>
#include <cstdlib>
#include <string_view>

#include "host/user_language.h"

namespace host {

namespace {

// The first entry of LANGUAGE's colon-separated list that is not empty.
std::string_view firstWished(std::string_view list) {
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        if (!entry.empty() || colon == std::string_view::npos) return entry;
        list.remove_prefix(colon + 1);
    }
    return {};
}

}  // namespace

std::string userLanguage() {
    constexpr std::array<const char*, 4> kVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* variable : kVariables) {
        const char* value = std::getenv(variable);
        if (value == nullptr) continue;
        const std::string_view stated = variable == kVariables[0] ? firstWished(value) : std::string_view(value);
        if (!stated.empty()) return std::string(stated);
    }
    return {};
}

}  // namespace host
