#include "host/settings_folder.h"

#include <filesystem>

#include "common/utf8_path.h"
#include "host/paths.h"

namespace host {

std::string settingsFolderFor(std::string_view executableFolder) {
    const std::string beside(executableFolder);
    // Root may write anywhere, so what the folder is and who owns it decide, not whether it is writable.
    if (!isSystemFolder(beside) && folderIsOwnedByUser(beside) && folderIsWritable(beside)) return beside;
    const std::string config = userConfigFolder();
    if (config.empty()) return beside;
    std::string folder = config + std::string(kUserSettingsFolderName);
    folder += static_cast<char>(std::filesystem::path::preferred_separator);
    return folder;
}

void makeSettingsFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(common::pathFromUtf8(folder), ignored);
}

std::string settingsFolder() { return settingsFolderFor(executableFolder()); }

}  // namespace host
