// The texts only the Qt window needs; the windows' own texts stand in dialogs/messages.h and the
// controls' in the control tables.
#pragma once

#include <string_view>

namespace app::text {

// The organisation name the framework is given; nothing is stored under it.
inline constexpr std::string_view kOrganisation = "应用程序向导生成的本地应用程序";

}  // namespace app::text
