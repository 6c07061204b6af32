/*
 * Finds the window's settings file. It is either the file a command line named, split by
 * SettingsFile::atPath into folder and name, or plc_sys.ini in the host's settings folder.
 */
#include "session/settings_place.h"

#include "host/settings_folder.h"
#include "settings/system_settings.h"

namespace session {

// The read-only instance only builds the path; nothing is read here.
std::string windowSettingsPath() { return windowSettingsFile(SettingsFile::Access::ReadOnly).path(); }

SettingsFile windowSettingsFile(SettingsFile::Access access) {
    return {host::settingsFolder(), std::string(settings::kSettingsFileName), access};
}

std::unique_ptr<SettingsFile> openWindowSettings(const std::string& path) {
    constexpr auto access = SettingsFile::Access::ReadWrite;
    if (!path.empty()) return std::make_unique<SettingsFile>(SettingsFile::atPath(path, access));
    // A named file's folder is the user's business.
    host::makeSettingsFolder(host::settingsFolder());
    return std::make_unique<SettingsFile>(windowSettingsFile(access));
}

}  // namespace session
