// The window's start-up on any settings file: the session reads the fuzzer's bytes as plc_sys.ini,
// restores the last program file it names, saves what it read and applies the model rule. Nothing may
// crash, and start-up keeps its promises: one save, of what was read (a last file that cannot be
// opened is forgotten and "未找到文件!" shown in its place); every list position in its list or no
// selection; the model rule applied; what was saved reads back as saved.
//
// The input is the settings file, optionally followed by "\n@wpg\n" and a program file's bytes; a
// file_path of "@wpg" names that program, so that restoring a file that opens is reached as well.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/code_page.h"
#include "download/queued_modbus_lib.h"
#include "fuzz_support.h"
#include "plc/parameter_block.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/settings_store.h"
#include "settings/ini_file.h"
#include "settings/system_settings.h"

namespace {

using fuzz::isUtf8;
using fuzz::require;
using fuzz::WorkFolder;
using fuzz::writeFile;

constexpr std::string_view kProgramMark = "\n@wpg\n";
constexpr std::string_view kOwnProgram = "@wpg";

class NoLine : public download::QueuedModbusLib {
public:
    bool ModbusInit(download::ModbusNotifySink*, const std::string&, const download::SerialFraming&, int) override {
        return false;
    }
    host::PortOpenError ModbusOpenError() const override {
        return {host::PortOpenError::Kind::Missing, {}, std::nullopt, std::nullopt};
    }
    void ModbusSetProperty(const download::LinkTiming&) override {}
    void ModbusClose() override {}
};

class RecordingView : public session::SessionView {
public:
    std::optional<std::string> pathText;
    std::optional<std::string> fileInfo;
    std::optional<std::string> listing;
    void setPathText(std::string_view path) override { pathText = std::string(path); }
    void setFileInfo(std::string_view text) override { fileInfo = std::string(text); }
    void showListing(std::string_view text) override { listing = std::string(text); }
    void show(const common::Message&) override {}
    void setInfoLine(std::string_view) override {}
    void showProgress(int) override {}
    void hideProgress() override {}
    void setCommandButtonsEnabled(bool) override {}
    bool confirmPowerCycle(std::string_view) override { return false; }
};

class IgnoreMessages : public common::MessageSink {
public:
    void show(const common::Message&) override {}
};

// The real settings file, with the program placeholder resolved and every save recorded.
class FuzzedStore : public session::SettingsStore {
public:
    FuzzedStore(const std::string& folder, std::string program)
        : m_file(folder, std::string(settings::kSettingsFileName), session::SettingsFile::Access::ReadWrite),
          m_program(std::move(program)) {}

    std::optional<settings::SystemSettings> read;
    std::vector<settings::SystemSettings> saves;

    std::optional<settings::SystemSettings> load() override {
        read = m_file.load();
        if (read && read->filePath == kOwnProgram) read->filePath = m_program;
        return read;
    }
    void save(const settings::SystemSettings& values) override {
        saves.push_back(values);
        m_file.save(values);
    }

private:
    session::SettingsFile m_file;
    std::string m_program;
};

void checkPositions(const session::Session& session) {
    using settings::ListId;
    for (const ListId list :
         {ListId::Model, ListId::HighSpeedInput, ListId::HighSpeedOutput1, ListId::HighSpeedOutput2}) {
        const int position = session.position({list});
        require(position == plc::kNoSelection ||
                (position >= 0 && static_cast<std::size_t>(position) < session.entries({list}).size()));
    }
    for (int port = 0; port < session::kPortCount; ++port)
        for (const ListId list : {ListId::Mode, ListId::Protocol, ListId::Baud, ListId::Station}) {
            const int position = session.position({list, port});
            require(position == plc::kNoSelection ||
                    (position >= 0 && static_cast<std::size_t>(position) < session.entries({list, port}).size()));
        }
    const int comId = session.position({ListId::ComPort});
    require(comId == plc::kNoSelection || (comId >= 0 && comId < settings::kComPortCount));
}

}  // namespace

// A session per input holds half a MiB of code image; AddressSanitizer's default quarantine of 256 MB
// would keep hundreds of them after they are freed. 32 MB still holds all that one input frees.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > settings::kMaxIniFileSize) return 0;
    static const WorkFolder work;
    const std::string& folder = work.path();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t mark = bytes.find(kProgramMark);
    const std::string_view ini = bytes.substr(0, mark);
    const std::string program = folder + "last.wpg";
    std::remove(program.c_str());
    if (mark != std::string_view::npos) {
        const std::string_view wpg = bytes.substr(mark + kProgramMark.size());
        writeFile(program, reinterpret_cast<const std::uint8_t*>(wpg.data()), wpg.size());
    }
    writeFile(folder + std::string(settings::kSettingsFileName) + ".ini", data, ini.size());

    NoLine modbus;
    RecordingView view;
    IgnoreMessages messages;
    FuzzedStore store(folder, program);
    session::Session session(modbus, view, messages, store);
    session.startUp();

    // One save, of what was read, with a last file that would not open forgotten.
    settings::SystemSettings expected = store.read.value_or(settings::defaultSettings());
    require(store.saves.size() == 1);
    const bool restored = !expected.filePath.empty() && view.pathText == expected.filePath;
    if (!expected.filePath.empty() && !restored) {
        expected.filePath.clear();
        expected.fileInfo = session::text::kFileNotFound;
        require(view.pathText == std::string());
    }
    require(store.saves.front() == expected);
    require(view.fileInfo == expected.fileInfo);
    if (restored)
        require(!view.listing || *view.listing == session.listing());
    else
        require(session.listing().empty() && !view.listing);

    // The session holds what was saved, with the model rule applied (applying it again changes nothing).
    plc::ListPositions ruled = expected.positions;
    plc::applyModelRule(ruled);
    require(session.selections().positions == ruled);
    plc::applyModelRule(ruled);
    require(session.selections().positions == ruled);
    checkPositions(session);
    for (const std::string* text :
         {&session.selections().filePath, &session.selections().fileInfo, &session.selections().comPort})
        require(isUtf8(*text));

    // What was saved reads back as saved; a text whose bytes hold "[" is written but never read back.
    bool bracket = false;
    for (const std::string* text : {&expected.filePath, &expected.fileInfo, &expected.comPort})
        bracket |= common::toCodePage(*text).find('[') != std::string::npos;
    const auto again = settings::readSettings(folder);
    require(again.has_value());
    if (!bracket) require(*again == expected);
    return 0;
}
