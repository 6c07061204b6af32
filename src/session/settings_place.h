// Where the window keeps plc_sys.ini, for both windows and for plcburn, which reads the window's file
// when no --settings names another.
#pragma once

#include <memory>
#include <string>

#include "session/settings_store.h"

namespace session {

// plc_sys.ini in host::settingsFolder(): beside a build or an unpacked copy the user owns, else in the
// user's configuration folder.
std::string windowSettingsPath();

// The window's own settings file, with this access. Its folder is not made here.
SettingsFile windowSettingsFile(SettingsFile::Access access);

// The settings file a window reads and writes: `path` when its command line named one (it ends in
// ".ini"), else the window's own, whose folder is made, as it may not be there before the first start.
std::unique_ptr<SettingsFile> openWindowSettings(const std::string& path);

}  // namespace session
