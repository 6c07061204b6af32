// The one text of the settings subsystem that the user sees.
#pragma once

#include <string_view>

namespace settings {

// The file-information label's own text, kept in the settings file while no program file is open.
inline constexpr std::string_view kMsgNoFileOpen = "未打开文件!";

}  // namespace settings
