// Where the settings file lives: beside the executable for a build or an unpacked copy that the user
// owns, so that each copy keeps its own set-up; for a program installed into the system (a package in
// /usr/bin, a copy in /opt), in the user's configuration folder, for every user and root alike, so that
// no user's set-up lands among the system's programs.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The folder below the user's configuration folder that holds the settings file.
inline constexpr std::string_view kUserSettingsFolderName = "plcburn";

// The folder, with its trailing separator, for the running executable. It may not exist yet:
// makeSettingsFolder() makes it before the first save.
std::string settingsFolder();

// The same for an executable in `executableFolder` (with its trailing separator): that folder when it is
// no system folder and the user owns it and can write to it, else the user's configuration folder +
// "plcburn". When the user has no configuration folder, `executableFolder` itself (saving then fails,
// and says nothing).
std::string settingsFolderFor(std::string_view executableFolder);

// Where an installed copy keeps the settings on this system, for the help: "Installed (...), plcburn
// and the window keep it in ...".
std::string_view installedSettingsRule();

// Makes `folder` and its parents where they are missing. A folder that cannot be made shows later as a
// save that fails, which the window ignores.
void makeSettingsFolder(const std::string& folder);

}  // namespace host
