// The texts of the settings subsystem that the user sees.
#pragma once

#include <string_view>

namespace settings {

// The file-information label's own text, kept in the settings file while no program file is open.
inline constexpr std::string_view kMsgNoFileOpen = "未打开文件!";

// Why a settings file was not read, where the system has no words of its own (ours, English).
inline constexpr std::string_view kReasonTooLarge = "larger than 1 MiB, more than any settings file";
inline constexpr std::string_view kReasonNotAFile = "not a regular file";

}  // namespace settings
