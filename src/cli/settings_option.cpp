#include "cli/settings_option.h"

#include <filesystem>
#include <string>

#include "settings/settings_folder.h"
#include "settings/system_settings.h"

namespace cli {

std::string windowSettingsPath() {
    return settings::settingsFolder() + std::string(settings::kSettingsFileName) + ".ini";
}

std::string settingsSource(const std::optional<std::string>& path, session::SettingsStore& store) {
    const std::string file = path.value_or(windowSettingsPath());
    return store.load() ? "settings " + file : "a first start's settings (no " + file + ")";
}

std::unique_ptr<session::SettingsStore> settingsStore(std::optional<std::string_view> path, std::string_view command,
                                                      std::FILE* err) {
    if (!path) {
        return std::make_unique<session::SettingsFile>(settings::settingsFolder(),
                                                       std::string(settings::kSettingsFileName),
                                                       session::SettingsFile::Access::ReadOnly);
    }
    const std::filesystem::path file{std::string(*path)};
    const int width = static_cast<int>(command.size());
    if (file.extension() != ".ini") {
        std::fprintf(err, "plcburn %.*s: the settings file must be named *.ini: %s\n", width, command.data(),
                     file.c_str());
        return nullptr;
    }
    auto store = std::make_unique<session::SettingsFile>(
        session::SettingsFile::atPath(file.string(), session::SettingsFile::Access::ReadOnly));
    if (!store->load()) {
        std::fprintf(err, "plcburn %.*s: cannot read the settings file %s\n", width, command.data(), file.c_str());
        return nullptr;
    }
    return store;
}

}  // namespace cli
