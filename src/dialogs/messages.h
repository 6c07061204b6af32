// The windows' own texts beyond their controls' (those stand in the control tables), the same for every
// front end.
#pragma once

#include <string_view>

namespace dialogs::text {

inline constexpr std::string_view kCaption = "VelmarPLC烧写程序 Ver 2.18";
// The open-file dialog's only filter.
inline constexpr std::string_view kProgramFileFilter = "PLC梯形图文件(*.wpg)";
inline constexpr std::string_view kProgramFileSuffix = "wpg";
// After a port kept from the last start that is no longer there (unplugged, or a terminal that is gone).
inline constexpr std::string_view kMissingPortMark = " (未找到)";

}  // namespace dialogs::text
