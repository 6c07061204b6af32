#include "cli/settings_option.h"

#include <filesystem>
#include <string>

#include "settings/system_settings.h"

namespace cli {

std::optional<plc::ListPositions> positionsFromSettings(std::optional<std::string_view> path,
                                                        std::string_view command, std::FILE* err) {
    if (!path) return plc::defaultPositions();
    const std::filesystem::path file{std::string(*path)};
    const int width = static_cast<int>(command.size());
    if (file.extension() != ".ini") {
        std::fprintf(err, "plcburn %.*s: the settings file must be named *.ini: %s\n", width, command.data(),
                     file.c_str());
        return std::nullopt;
    }
    // The settings reader takes a folder (with its separator) and a name without ".ini".
    std::string folder = file.parent_path().string();
    if (!folder.empty()) folder += '/';
    const auto read = settings::readSettings(folder, file.stem().string());
    if (!read) {
        std::fprintf(err, "plcburn %.*s: cannot read the settings file %s\n", width, command.data(), file.c_str());
        return std::nullopt;
    }
    return read->positions;
}

}  // namespace cli
