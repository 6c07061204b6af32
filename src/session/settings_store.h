// Where the session keeps the user's selections. The window saves after every change; the command
// line reads the same file but never writes it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "common/utf8_path.h"
#include "settings/system_settings.h"

namespace session {

// A settings file that is there but that the last load() refused to read: too large, unreadable, a
// folder. It holds someone's set-up, so it is kept until the user changes a choice, and then moved
// aside rather than written over.
struct SettingsRefusal {
    std::string path;    // the file
    std::string backup;  // where it goes at the first save
    settings::ReadFailure failure;
    bool backupTaken = false;  // its backup's name is taken, so it cannot be moved aside
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Empty when there is nothing to read: the session then keeps the first start's defaults.
    virtual std::optional<settings::SystemSettings> load() = 0;
    // Failures are silent, as the window's own saving is.
    virtual void save(const settings::SystemSettings& values) = 0;
    // Why the last load() read nothing from a file that is there; empty when it read one, or when there
    // was none (a first start).
    virtual std::optional<SettingsRefusal> refusal() const { return std::nullopt; }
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
        const std::filesystem::path file = common::pathFromUtf8(path);
        std::string folder = common::utf8FromPath(file.parent_path());
        if (!folder.empty()) folder += static_cast<char>(std::filesystem::path::preferred_separator);
        return {folder, common::utf8FromPath(file.stem()), access};
    }

    std::string path() const { return m_folder + m_name + ".ini"; }

    std::optional<settings::SystemSettings> load() override {
        settings::SettingsRead read = settings::readSettingsFile(m_folder, m_name);
        m_readFailure = read.failure;
        m_refused = read.failure.refused();
        return std::move(read.values);
    }
    // Why the last load() read nothing; no problem when it read the file.
    const settings::ReadFailure& readFailure() const { return m_readFailure; }
    // A file that load() refused is moved aside to NAME.ini.bak first; while that cannot be done (the
    // backup's name is taken, the folder is read-only) nothing is written, so nothing is lost.
    void save(const settings::SystemSettings& values) override {
        if (m_access != Access::ReadWrite) return;
        if (m_refused) {
            if (!settings::keepAsBackup(m_folder, m_name)) return;
            m_refused = false;
        }
        settings::saveSettings(m_folder, values, m_name);
    }
    std::optional<SettingsRefusal> refusal() const override {
        if (!m_refused) return std::nullopt;
        std::string backup = settings::backupPath(m_folder, m_name);
        std::error_code error;
        const bool taken = std::filesystem::symlink_status(common::pathFromUtf8(backup), error).type() !=
                           std::filesystem::file_type::not_found;
        return SettingsRefusal{path(), std::move(backup), m_readFailure, taken};
    }

private:
    std::string m_folder;
    std::string m_name;
    Access m_access;
    settings::ReadFailure m_readFailure;
    bool m_refused = false;  // the last load() refused a file that is there, and it has not been moved aside
};

// No file at all: a first start's defaults, nothing kept.
class NoSettings : public SettingsStore {
public:
    std::optional<settings::SystemSettings> load() override { return std::nullopt; }
    void save(const settings::SystemSettings&) override {}
};

}  // namespace session
