// The windows' own texts beyond their controls' (those stand in the control tables), the same for every
// front end.
#pragma once

#include <string_view>

namespace dialogs::text {

inline constexpr std::string_view kCaption = "VelmarPLC烧写程序 Ver 2.18";
// The open-file dialog's only filter.
inline constexpr std::string_view kProgramFileFilter = "PLC梯形图文件(*.wpg)";

}  // namespace dialogs::text
