#include "settings/settings_folder.h"

#include <filesystem>

#include "settings/platform_paths.h"

namespace settings {

std::string settingsFolderFor(std::string_view executableFolder) {
    const std::string beside(executableFolder);
    if (folderIsWritable(beside)) return beside;
    const std::string config = userConfigFolder();
    if (config.empty()) return beside;
    std::string folder = config + std::string(kUserSettingsFolderName);
    folder += static_cast<char>(std::filesystem::path::preferred_separator);
    // A folder that cannot be made shows later as a save that fails, which the window ignores.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string settingsFolder() { return settingsFolderFor(executableFolder()); }

}  // namespace settings
