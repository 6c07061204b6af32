// The ids of the program's Win32 resources (plcburn-gui.rc), shared by the resource script and the code.
#pragma once

#define PLCBURN_APP_ICON 1

#ifdef __cplusplus
namespace winapp {
inline constexpr int kAppIcon = PLCBURN_APP_ICON;
}
#endif
