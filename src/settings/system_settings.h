// The window's selections as the settings file keeps them: section "sysset" of plc_sys.ini in the
// settings folder (settings_folder.h), one key per list (the selected position), the last program file
// and the serial port's device path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plc/parameter_block.h"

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

// Reads folder + name + ".ini". Empty when the file cannot be opened. A missing key keeps its default,
// except that a port's protocol falls to position 0 once its mode key was read (the protocol list is
// refilled for that mode); a stored position that its list does not have reads as plc::kNoSelection.
std::optional<SystemSettings> readSettings(std::string_view folder, std::string_view name = kSettingsFileName);

// As the window does at start-up: the defaults when the file cannot be read.
SystemSettings loadSettings(std::string_view folder, std::string_view name = kSettingsFileName);

// Writes the whole file anew: the section line, then every key in table order. False when the file
// cannot be written; the window ignores that.
bool saveSettings(std::string_view folder, const SystemSettings& values, std::string_view name = kSettingsFileName);

}  // namespace settings
