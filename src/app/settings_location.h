// Where the window keeps plc_sys.ini.
#pragma once

#include <memory>
#include <string>

#include "session/settings_store.h"

namespace app {

// The folder of the settings file, ending in its separator: the executable's folder for a build or an
// unpacked copy the user owns, else ~/.config/plcburn/ (host/settings_folder.h).
std::string settingsFolder();

// The settings file the window reads and writes: `path` when the command line named one (it ends in
// ".ini"), else plc_sys.ini in settingsFolder().
std::unique_ptr<session::SettingsFile> settingsFile(const std::string& path);

}  // namespace app
