// Every byte sequence is a possible settings file: decode it, look keys up and read it as the window does
// without crashing or reading out of bounds, and keep the reader's promises: texts come out as UTF-8,
// positions lie in their lists or are "no selection", and what was read is saved and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/code_page.h"
#include "fuzz_support.h"
#include "plc/option_lists.h"
#include "settings/ini_file.h"
#include "settings/system_settings.h"

namespace {

using fuzz::isUtf8;
using fuzz::require;

using fuzz::WorkFolder;
using fuzz::writeFile;

// Decoding yields UTF-8, one trip through the file settles the text, and bytes that read without a
// substitute are written back as they were (GB18030's euro A2E3 excepted: it returns as GBK's 0x80).
void checkCodePage(std::string_view bytes) {
    const std::string text = common::fromCodePage(bytes);
    require(isUtf8(text));
    const std::string encoded = common::toCodePage(text);
    require(common::fromCodePage(encoded) == text);
    if (text.find("\xEF\xBF\xBD") == std::string::npos && bytes.find("\xA2\xE3") == std::string_view::npos)
        require(encoded == bytes);
    // The same bytes taken as UTF-8 (valid or not) on their way into the file.
    require(isUtf8(common::fromCodePage(common::toCodePage(bytes))));
}

bool inList(int position, std::size_t length) {
    return position == plc::kNoSelection || (position >= 0 && static_cast<std::size_t>(position) < length);
}

void checkPort(const plc::PortPositions& port) {
    require(inList(port.mode, plc::kModeList.size()));
    require(inList(port.protocol, plc::protocolList(port.mode).size()));
    require(inList(port.baud, plc::kBaudList.size()));
    require(inList(port.station, plc::kStationCount));
}

void checkLookups(const std::string& folder) {
    settings::CIniFile ini;
    ini.SetFolder(folder);
    ini.SetFileName(settings::kSettingsFileName);
    require(ini.OpenForRead());
    for (std::string_view key : {"", "=", "file_path", "uart_id", "m_hs_out"}) {
        std::string text;
        int number = 0;
        if (ini.GetString(settings::kSettingsSection, key, text)) {
            require(isUtf8(text));
            require(text.empty() || (text.front() != ' ' && text.back() != ' '));
            require(ini.GetInt(settings::kSettingsSection, key, number));
        } else {
            require(!ini.GetInt(settings::kSettingsSection, key, number));
        }
    }
    require(ini.Close());
}

void checkSettings(const std::string& folder) {
    const auto read = settings::readSettings(folder);
    require(read.has_value());
    const plc::ListPositions& p = read->positions;
    require(inList(p.model, plc::kModelList.size()));
    require(inList(read->comId, settings::kComPortCount));
    for (const plc::PortPositions& port : p.ports) checkPort(port);
    require(inList(p.highSpeedInput, plc::kHighSpeedInputList.size()));
    require(inList(p.highSpeedOutput1, plc::kHighSpeedOutput1List.size()));
    require(inList(p.highSpeedOutput2, plc::kHighSpeedOutput2List.size()));
    for (const std::string* text : {&read->filePath, &read->fileInfo, &read->comPort}) require(isUtf8(*text));

    // A text whose bytes hold "[" is written but never read back; everything else returns as it was read.
    bool bracket = false;
    for (const std::string* text : {&read->filePath, &read->fileInfo, &read->comPort})
        bracket |= common::toCodePage(*text).find('[') != std::string::npos;
    const std::string savedFolder = folder + "saved/";
    std::filesystem::create_directories(savedFolder);
    require(settings::saveSettings(savedFolder, *read));
    if (!bracket) require(settings::readSettings(savedFolder) == read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > settings::kMaxIniFileSize) return 0;
    checkCodePage(std::string_view(reinterpret_cast<const char*>(data), size));
    static const WorkFolder work;
    const std::string& folder = work.path();
    writeFile(folder + std::string(settings::kSettingsFileName) + ".ini", data, size);
    checkLookups(folder);
    checkSettings(folder);
    return 0;
}
