#include "settings/system_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <system_error>

#include "host/paths.h"
#include "settings/ini_file.h"
#include "settings/list_catalogue.h"
#include "settings/messages.h"

namespace settings {

namespace {

struct SettingKey {
    std::string_view key;
    int defaultPosition;           // position keys
    std::string_view defaultText;  // text keys
    std::optional<ListRef> list;   // position keys: the list whose position the key keeps
    std::string& (*text)(SystemSettings&);
};

using L = ListId;
using S = SystemSettings;

// Every key of the section, in the order in which the file is written. The one table drives loading,
// saving and the defaults; which field a list's key sets is the list catalogue's.
// clang-format off
#define TEXT(field) std::nullopt, [](S& s) -> std::string& { return s.field; }
constexpr std::array<SettingKey, 20> kKeys = {{
//   key           default  default text    list
    {"plc_model",  1,       {},             ListRef{L::Model},                         nullptr},
    {"com_id",     0,       {},             ListRef{L::ComPort},                       nullptr},
    {"uart_mode",  0,       {},             ListRef{L::Mode, plc::kPort1},             nullptr},
    {"uart_bps",   9,       {},             ListRef{L::Baud, plc::kPort1},             nullptr},
    {"uart_id",    10,      {},             ListRef{L::Station, plc::kPort1},          nullptr},
    {"uart_con",   1,       {},             ListRef{L::Protocol, plc::kPort1},         nullptr},
    {"uart2_mode", 0,       {},             ListRef{L::Mode, plc::kExt1},              nullptr},
    {"uart2_bps",  9,       {},             ListRef{L::Baud, plc::kExt1},              nullptr},
    {"uart2_id",   10,      {},             ListRef{L::Station, plc::kExt1},           nullptr},
    {"uart2_con",  1,       {},             ListRef{L::Protocol, plc::kExt1},          nullptr},
    {"uart3_mode", 0,       {},             ListRef{L::Mode, plc::kExt2},              nullptr},
    {"uart3_bps",  9,       {},             ListRef{L::Baud, plc::kExt2},              nullptr},
    {"uart3_id",   10,      {},             ListRef{L::Station, plc::kExt2},           nullptr},
    {"uart3_con",  1,       {},             ListRef{L::Protocol, plc::kExt2},          nullptr},
    {"m_hs_in",    0,       {},             ListRef{L::HighSpeedInput},                nullptr},
    {"m_hs_out",   0,       {},             ListRef{L::HighSpeedOutput1},              nullptr},
    {"m_hs_out2",  0,       {},             ListRef{L::HighSpeedOutput2},              nullptr},
    {"file_path",  0,       {},             TEXT(filePath)},
    {"file_info",  0,       kMsgNoFileOpen, TEXT(fileInfo)},
    // Ours, after the nineteen keys the window has always written.
    {"com_port",   0,       {},             TEXT(comPort)},
}};
#undef TEXT
// clang-format on

// A lookup finds the first line whose key contains the wanted key. In a file written from this table every
// key therefore finds its own line only if no key written before it contains it (m_hs_out2 may follow
// m_hs_out, not precede it).
consteval bool eachKeyFindsItsOwnLine() {
    for (std::size_t later = 0; later < kKeys.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier)
            if (kKeys[earlier].key.find(kKeys[later].key) != std::string_view::npos) return false;
    return true;
}
static_assert(eachKeyFindsItsOwnLine());

consteval bool isKeyOf(const SettingKey& key, ListId list, int port) {
    return key.list && key.list->list == list && key.list->port == port;
}

// Each list of the catalogue has its key (each port's list one per port), and a protocol key is read
// after its port's mode key, because the mode decides the protocol list.
consteval bool everyListHasItsKey() {
    for (const ListRow& row : kLists) {
        for (int port = 0; port < (row.perPort() ? int{plc::kPortCount} : 1); ++port) {
            int found = 0;
            bool modeBefore = false;
            for (const SettingKey& key : kKeys) {
                modeBefore |= found == 0 && isKeyOf(key, ListId::Mode, port);
                found += isKeyOf(key, row.id, port) ? 1 : 0;
            }
            if (found != 1 || (row.id == ListId::Protocol && !modeBefore)) return false;
        }
    }
    return true;
}
static_assert(everyListHasItsKey());

int withinList(int stored, int length) { return stored >= 0 && stored < length ? stored : plc::kNoSelection; }

}  // namespace

SystemSettings defaultSettings() {
    SystemSettings values;
    for (const auto& key : kKeys) {
        if (key.list)
            positionIn(values, *key.list) = key.defaultPosition;
        else
            key.text(values) = std::string(key.defaultText);
    }
    return values;
}

std::optional<SystemSettings> readSettings(std::string_view folder, std::string_view name) {
    return readSettingsFile(folder, name).values;
}

SettingsRead readSettingsFile(std::string_view folder, std::string_view name) {
    CIniFile ini;
    ini.SetFolder(folder);
    ini.SetFileName(name);
    if (!ini.OpenForRead()) return {std::nullopt, ini.readFailure()};

    SystemSettings values = defaultSettings();
    for (const auto& key : kKeys) {
        if (!key.list) {
            ini.GetString(kSettingsSection, key.key, key.text(values));
            continue;
        }
        int stored = 0;
        if (!ini.GetInt(kSettingsSection, key.key, stored)) continue;
        // A mode read refills the port's protocol list, as choosing it does, so the protocol key that
        // follows is checked against the list of the mode read.
        selectPosition(values, *key.list, withinList(stored, storedCount(values, *key.list)));
    }
    return {values, {}};
}

SystemSettings loadSettings(std::string_view folder, std::string_view name) {
    return readSettings(folder, name).value_or(defaultSettings());
}

std::string describeReadFailure(const ReadFailure& failure) {
    switch (failure.problem) {
        case ReadProblem::None: return {};
        case ReadProblem::TooLarge: return std::string(kReasonTooLarge);
        case ReadProblem::NotAFile:
            if (failure.osError == 0) return std::string(kReasonNotAFile);
            break;
        case ReadProblem::Missing:
        case ReadProblem::Unreadable: break;
    }
    return std::generic_category().message(failure.osError);
}

std::string backupPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path.append(name).append(".ini.bak");
    return path;
}

bool keepAsBackup(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path.append(name).append(".ini");
    return host::renameWithoutReplacing(path, backupPath(folder, name));
}

bool saveSettings(std::string_view folder, const SystemSettings& values, std::string_view name) {
    CIniFile ini;
    ini.SetFolder(folder);
    ini.SetFileName(name);
    if (!ini.OpenForWrite()) return false;
    SystemSettings copy = values;  // the text accessors are written for both directions
    bool ok = ini.WriteSection(kSettingsSection);
    for (const auto& key : kKeys) {
        if (key.list)
            ok = ini.WriteInt(key.key, positionIn(copy, *key.list)) && ok;
        else
            ok = ini.WriteString(key.key, key.text(copy)) && ok;
    }
    return ini.Close() && ok;
}

}  // namespace settings
