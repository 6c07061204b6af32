#include "app/settings_location.h"

#include "app/qt_text.h"
#include "host/settings_folder.h"
#include "settings/system_settings.h"

namespace app {

// Beside a build or an unpacked copy the user owns, else in the user's configuration folder.
std::string settingsFolder() { return host::settingsFolder(); }

std::unique_ptr<session::SettingsFile> settingsFile(const std::string& path) {
    constexpr auto access = session::SettingsFile::Access::ReadWrite;
    if (path.empty()) {
        const std::string folder = settingsFolder();
        // The configuration folder may not be there before the first start; a named file's folder is the
        // user's business.
        host::makeSettingsFolder(folder);
        return std::make_unique<session::SettingsFile>(folder, std::string(settings::kSettingsFileName), access);
    }
    return std::make_unique<session::SettingsFile>(session::SettingsFile::atPath(path, access));
}

}  // namespace app
