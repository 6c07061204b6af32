// The window's selections as the settings file keeps them: section "sysset" of plc_sys.ini in the
// settings folder (host/settings_folder.h), one key per list (the selected position), the last program file
// and the serial port's device path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plc/parameter_block.h"
#include "settings/ini_file.h"

namespace settings {

inline constexpr std::string_view kSettingsFileName = "plc_sys";  // CIniFile appends ".ini"
inline constexpr std::string_view kSettingsSection = "sysset";
inline constexpr int kComPortCount = 9;  // COM1 to COM9

// A value-initialised record is not the defaults: start from defaultSettings().
struct SystemSettings {
    plc::ListPositions positions{};
    int comId = 0;         // position in the port list: COM1 = 0
    std::string filePath;  // the program file to reopen; empty for none
    std::string fileInfo;  // the file-information label's text
    std::string comPort;   // the serial port's device path; empty when none was chosen

    bool operator==(const SystemSettings&) const = default;
};

// What the window shows without a settings file.
SystemSettings defaultSettings();

// What reading a settings file gave: its values, or why there are none.
struct SettingsRead {
    std::optional<SystemSettings> values;
    ReadFailure failure;  // no problem when values were read
};

// Reads folder + name + ".ini", as readSettings does, and says why nothing was read.
SettingsRead readSettingsFile(std::string_view folder, std::string_view name = kSettingsFileName);

// Reads folder + name + ".ini". Empty when the file cannot be opened. A missing key keeps its default,
// except that a port's protocol falls to position 0 once its mode key was read (the protocol list is
// refilled for that mode); a stored position that its list does not have reads as plc::kNoSelection.
std::optional<SystemSettings> readSettings(std::string_view folder, std::string_view name = kSettingsFileName);

// As the window does at start-up: the defaults when the file cannot be read.
SystemSettings loadSettings(std::string_view folder, std::string_view name = kSettingsFileName);

// Why a file was not read, in English, for the user: "larger than 1 MiB, more than any settings file",
// or the system's own words ("Permission denied", "Is a directory").
std::string describeReadFailure(const ReadFailure& failure);

// The name a settings file that we refused to read is kept under when its place is needed: the file's
// name + ".bak" (plc_sys.ini.bak).
std::string backupPath(std::string_view folder, std::string_view name = kSettingsFileName);

// Moves folder + name + ".ini" aside to its backupPath(), never replacing a file already there. False
// when nothing was moved: the backup exists, or the folder cannot be changed.
bool keepAsBackup(std::string_view folder, std::string_view name = kSettingsFileName);

// Writes the whole file anew: the section line, then every key in table order. False when the file
// cannot be written; the window ignores that.
bool saveSettings(std::string_view folder, const SystemSettings& values, std::string_view name = kSettingsFileName);

}  // namespace settings
