#include "settings/system_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "host/paths.h"
#include "plc/option_lists.h"
#include "settings/ini_file.h"
#include "settings/messages.h"

namespace settings {

namespace {

// Which list a key's position indexes, so that a stored position the list lacks becomes "no selection".
enum class SettingList : std::uint8_t {
    Model,
    ComPort,
    Mode,
    Protocol,  // its length follows the port's mode
    Baud,
    Station,
    HighSpeedInput,
    HighSpeedOutput1,
    HighSpeedOutput2,
    Text,  // not a list: the value is kept as text
};

struct SettingKey {
    std::string_view key;
    int defaultPosition;           // position keys
    std::string_view defaultText;  // text keys
    SettingList list;
    int port;  // mode and protocol keys: 0 port 1, 1 extension port 1, 2 extension port 2
    int& (*position)(SystemSettings&);
    std::string& (*text)(SystemSettings&);
};

using L = SettingList;
using S = SystemSettings;

constexpr int kNoPort = -1;

// Every key of the section, in the order in which the file is written. The one table drives loading,
// saving and the defaults.
// clang-format off
#define POSITION(field) [](S& s) -> int& { return s.field; }, nullptr
#define TEXT(field) nullptr, [](S& s) -> std::string& { return s.field; }
constexpr std::array<SettingKey, 20> kKeys = {{
//   key           default  default text    list                 port     field
    {"plc_model",  1,       {},             L::Model,            kNoPort, POSITION(positions.model)},
    {"com_id",     0,       {},             L::ComPort,          kNoPort, POSITION(comId)},
    {"uart_mode",  0,       {},             L::Mode,             0,       POSITION(positions.port1.mode)},
    {"uart_bps",   9,       {},             L::Baud,             0,       POSITION(positions.port1.baud)},
    {"uart_id",    10,      {},             L::Station,          0,       POSITION(positions.port1.station)},
    {"uart_con",   1,       {},             L::Protocol,         0,       POSITION(positions.port1.protocol)},
    {"uart2_mode", 0,       {},             L::Mode,             1,       POSITION(positions.ext1.mode)},
    {"uart2_bps",  9,       {},             L::Baud,             1,       POSITION(positions.ext1.baud)},
    {"uart2_id",   10,      {},             L::Station,          1,       POSITION(positions.ext1.station)},
    {"uart2_con",  1,       {},             L::Protocol,         1,       POSITION(positions.ext1.protocol)},
    {"uart3_mode", 0,       {},             L::Mode,             2,       POSITION(positions.ext2.mode)},
    {"uart3_bps",  9,       {},             L::Baud,             2,       POSITION(positions.ext2.baud)},
    {"uart3_id",   10,      {},             L::Station,          2,       POSITION(positions.ext2.station)},
    {"uart3_con",  1,       {},             L::Protocol,         2,       POSITION(positions.ext2.protocol)},
    {"m_hs_in",    0,       {},             L::HighSpeedInput,   kNoPort, POSITION(positions.highSpeedInput)},
    {"m_hs_out",   0,       {},             L::HighSpeedOutput1, kNoPort, POSITION(positions.highSpeedOutput1)},
    {"m_hs_out2",  0,       {},             L::HighSpeedOutput2, kNoPort, POSITION(positions.highSpeedOutput2)},
    {"file_path",  0,       {},             L::Text,             kNoPort, TEXT(filePath)},
    {"file_info",  0,       kMsgNoFileOpen, L::Text,             kNoPort, TEXT(fileInfo)},
    // Ours, after the nineteen keys the window has always written.
    {"com_port",   0,       {},             L::Text,             kNoPort, TEXT(comPort)},
}};
#undef POSITION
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

// A protocol key is read after its port's mode key, because the mode decides the protocol list.
consteval bool modesComeFirst() {
    for (std::size_t p = 0; p < kKeys.size(); ++p) {
        if (kKeys[p].list != L::Protocol) continue;
        bool modeBefore = false;
        for (std::size_t m = 0; m < p; ++m) modeBefore |= kKeys[m].list == L::Mode && kKeys[m].port == kKeys[p].port;
        if (!modeBefore) return false;
    }
    return true;
}
static_assert(modesComeFirst());

int listLength(SettingList list) {
    switch (list) {
        case L::Model: return static_cast<int>(plc::kModelList.size());
        case L::ComPort: return kComPortCount;
        case L::Mode: return static_cast<int>(plc::kModeList.size());
        case L::Protocol: return static_cast<int>(plc::kProtocolSlaveList.size());
        case L::Baud: return static_cast<int>(plc::kBaudList.size());
        case L::Station: return plc::kStationCount;
        case L::HighSpeedInput: return static_cast<int>(plc::kHighSpeedInputList.size());
        case L::HighSpeedOutput1: return static_cast<int>(plc::kHighSpeedOutput1List.size());
        case L::HighSpeedOutput2: return static_cast<int>(plc::kHighSpeedOutput2List.size());
        case L::Text: return 0;
    }
    return 0;
}

int positionIn(int stored, int length) { return stored >= 0 && stored < length ? stored : plc::kNoSelection; }

plc::PortPositions& port(SystemSettings& values, int index) {
    auto& positions = values.positions;
    return index == 0 ? positions.port1 : index == 1 ? positions.ext1 : positions.ext2;
}

}  // namespace

SystemSettings defaultSettings() {
    SystemSettings values;
    for (const auto& key : kKeys) {
        if (key.list == L::Text)
            key.text(values) = std::string(key.defaultText);
        else
            key.position(values) = key.defaultPosition;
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
    std::array<int, 3> protocolLength{};
    protocolLength.fill(listLength(L::Protocol));
    for (const auto& key : kKeys) {
        if (key.list == L::Text) {
            ini.GetString(kSettingsSection, key.key, key.text(values));
            continue;
        }
        int stored = 0;
        if (!ini.GetInt(kSettingsSection, key.key, stored)) continue;
        switch (key.list) {
            case L::Mode: {
                key.position(values) = positionIn(stored, listLength(L::Mode));
                // The window refills the protocol list for the stored mode and selects its first entry.
                const auto protocols = plc::protocolList(stored);
                protocolLength[key.port] = static_cast<int>(protocols.size());
                port(values, key.port).protocol = 0;
                break;
            }
            case L::Protocol: key.position(values) = positionIn(stored, protocolLength[key.port]); break;
            default: key.position(values) = positionIn(stored, listLength(key.list)); break;
        }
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
    SystemSettings copy = values;  // the table's accessors are written for both directions
    bool ok = ini.WriteSection(kSettingsSection);
    for (const auto& key : kKeys) {
        if (key.list == L::Text)
            ok = ini.WriteString(key.key, key.text(copy)) && ok;
        else
            ok = ini.WriteInt(key.key, key.position(copy)) && ok;
    }
    return ini.Close() && ok;
}

}  // namespace settings
