// Where the settings file lives: beside the executable, so that each copy of the program keeps its own
// set-up; where that folder cannot be written (a program installed by a package), in the user's
// configuration folder instead.
#pragma once

#include <string>
#include <string_view>

namespace settings {

// The folder below the user's configuration folder that holds the settings file.
inline constexpr std::string_view kUserSettingsFolderName = "plcburn";

// The folder, with its trailing separator, for the running executable.
std::string settingsFolder();

// The same for an executable in `executableFolder` (with its trailing separator): that folder when it can
// be written, else the user's configuration folder + "plcburn", created when needed. When the user has no
// configuration folder either, `executableFolder` itself (saving then fails, and says nothing).
std::string settingsFolderFor(std::string_view executableFolder);

}  // namespace settings
