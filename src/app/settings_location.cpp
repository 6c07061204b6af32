#include "app/settings_location.h"

#include "app/qt_text.h"
#include "settings/settings_folder.h"
#include "settings/system_settings.h"

namespace app {

// Beside the executable, or in the user's configuration folder where that cannot be written.
std::string settingsFolder() { return settings::settingsFolder(); }

std::unique_ptr<session::SettingsFile> settingsFile(const std::string& path) {
    constexpr auto access = session::SettingsFile::Access::ReadWrite;
    if (path.empty())
        return std::make_unique<session::SettingsFile>(settingsFolder(), std::string(settings::kSettingsFileName),
                                                       access);
    return std::make_unique<session::SettingsFile>(session::SettingsFile::atPath(path, access));
}

}  // namespace app
