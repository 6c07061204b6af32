// Where the session keeps the user's selections. The window saves after every change; the command
// line reads the same file but never writes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "settings/system_settings.h"

namespace session {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Empty when there is nothing to read: the session then keeps the first start's defaults.
    virtual std::optional<settings::SystemSettings> load() = 0;
    // Failures are silent, as the window's own saving is.
    virtual void save(const settings::SystemSettings& values) = 0;
};

// A plc_sys.ini-style file: folder (with its separator) + name + ".ini".
class SettingsFile : public SettingsStore {
public:
    enum class Access { ReadWrite, ReadOnly };

    SettingsFile(std::string folder, std::string name, Access access)
        : m_folder(std::move(folder)), m_name(std::move(name)), m_access(access) {}

    // The file a path names ("dir/plc_sys.ini"): the settings reader takes a folder with its separator
    // and a name without ".ini".
    static SettingsFile atPath(const std::string& path, Access access) {
        const std::filesystem::path file(path);
        std::string folder = file.parent_path().string();
        if (!folder.empty()) folder += '/';
        return {folder, file.stem().string(), access};
    }

    std::optional<settings::SystemSettings> load() override { return settings::readSettings(m_folder, m_name); }
    void save(const settings::SystemSettings& values) override {
        if (m_access == Access::ReadWrite) settings::saveSettings(m_folder, values, m_name);
    }

private:
    std::string m_folder;
    std::string m_name;
    Access m_access;
};

// No file at all: a first start's defaults, nothing kept.
class NoSettings : public SettingsStore {
public:
    std::optional<settings::SystemSettings> load() override { return std::nullopt; }
    void save(const settings::SystemSettings&) override {}
};

}  // namespace session
