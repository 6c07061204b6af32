#include "cli/settings_option.h"

#include <filesystem>
#include <string>

#include "cli/command.h"
#include "cli/print.h"
#include "common/utf8_path.h"
#include "session/settings_place.h"
#include "settings/system_settings.h"

namespace cli {

std::string settingsSource(const std::optional<std::string>& path, session::SettingsStore& store) {
    const std::string file = path.value_or(session::windowSettingsPath());
    return store.load() ? "settings " + file : "a first start's settings (no " + file + ")";
}

std::unique_ptr<session::SettingsStore> settingsStore(std::optional<std::string_view> path, std::string_view command,
                                                      std::FILE* err, int& failureStatus) {
    const int width = static_cast<int>(command.size());
    constexpr auto access = session::SettingsFile::Access::ReadOnly;
    std::unique_ptr<session::SettingsFile> store;
    if (path) {
        const std::string file(*path);
        if (common::pathFromUtf8(file).extension() != ".ini") {
            printFormatted(err, "plcburn %.*s: the settings file must be named *.ini: %s\n", width, command.data(),
                           file.c_str());
            failureStatus = kExitUsage;
            return nullptr;
        }
        store = std::make_unique<session::SettingsFile>(session::SettingsFile::atPath(file, access));
    } else {
        store = std::make_unique<session::SettingsFile>(session::windowSettingsFile(access));
    }
    // Only the window's own file may be missing: that is a first start. A file that is there but not read
    // would put a first start's set-up into the PLC in place of the one it holds.
    if (store->load()) return store;
    const settings::ReadFailure& failure = store->readFailure();
    if (!path && !failure.refused()) return store;
    printFormatted(err, "plcburn %.*s: cannot read the %ssettings file %s: %s\n", width, command.data(),
                   path ? "" : "window's ", store->path().c_str(), settings::describeReadFailure(failure).c_str());
    if (!path) printFormatted(err, "(--settings INI names another)\n");
    failureStatus = kExitRefused;
    return nullptr;
}

}  // namespace cli
