// Every text the window shows beyond its controls' own (those stand in the control table).
#pragma once

#include <string_view>

namespace app::text {

inline constexpr std::string_view kCaption = "VelmarPLC烧写程序 Ver 2.18";
// The open-file dialog's only filter.
inline constexpr std::string_view kProgramFileFilter = "PLC梯形图文件(*.wpg)";
inline constexpr std::string_view kProgramFileSuffix = "wpg";
// After a port kept from the last start that is no longer there (unplugged, or a terminal that is gone).
inline constexpr std::string_view kMissingPortMark = " (未找到)";
// The organisation name the framework is given; nothing is stored under it.
inline constexpr std::string_view kOrganisation = "应用程序向导生成的本地应用程序";

}  // namespace app::text
