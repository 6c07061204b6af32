// The window's commands as use cases: start-up, the list rules, open, write, run and stop. Every front
// end drives one Session and shows what it reports; the rules live here once.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codegen/code_image.h"
#include "codegen/translation_report.h"
#include "common/message.h"
#include "download/modbus_lib.h"
#include "download/plc_link.h"
#include "plc/parameter_block.h"
#include "progfile/listing.h"
#include "progfile/program_buffer.h"
#include "session/session_view.h"
#include "session/settings_store.h"
#include "settings/list_catalogue.h"
#include "settings/system_settings.h"

namespace session {

inline constexpr int kPortCount = plc::kPortCount;

enum class WriteResult : std::uint8_t {
    Started,      // the link is open and the download runs
    Ready,        // (prepareDownload only) the image may be burnt
    Busy,         // an exchange holds the link
    NoFile,       // the path field is empty
    FileRefused,  // unreadable, SFC, broken, or not translatable
    Unsupported,  // instructions without a translation
    NoModel,      // the model list has no selection, so no loader protocol applies
    // The link ended before the download began, with its own outcome already shown:
    PortFailed,  // the port would not open
    Declined,    // the power-cycle prompt was not answered
    LinkLost,    // the port went away while the prompt showed
};

class Session {
public:
    Session(download::ModbusLib& modbus, SessionView& view, common::MessageSink& messages, SettingsStore& store);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The window's start-up: the selections from the store, the last program file restored (listed, not
    // translated), the model handling (one save, then the model rule). Without it the session holds a
    // first start's defaults and saves nothing until a command does. A settings file that is there but
    // was refused is not saved over: the information line says why, and the first choice the user makes
    // saves.
    void startUp();
    // Start-up for a front end that names its own file: the selections and the model handling, without
    // restoring the last file.
    void loadSettings();

    // The lists as the window shows them.
    int position(settings::ListRef list) const;
    // The entries of a list; empty for the port list, whose entries are the system's serial ports.
    std::span<const std::string_view> entries(settings::ListRef list) const;
    bool enabled(settings::ListRef list) const;
    // The user chose an entry: the mode and protocol rules, the model handling, then a save.
    void select(settings::ListRef list, int position);
    // The port list: its position and the device it names (the link opens the device); saved.
    void selectPort(int position, std::string device);
    // The port list as start-up restored it: the device shown and its position (-1 for none); nothing
    // is saved.
    void setPortDevice(std::string device, int position) {
        m_linkPort = device;
        m_selections.comPort = std::move(device);
        settings::positionIn(m_selections, {settings::ListId::ComPort}) = position;
    }
    // A device the link opens for this run only, and never saved: the simulated PLC's terminal, or
    // none (empty) while the saved port is missing. The saved position and device stay the user's last
    // choice. With none, a write or run opens nothing and ends as a port that would not open: the
    // link's ending names the saved device, missing (ExchangeEnd::openError).
    void usePortForThisRun(std::string device) { m_linkPort = std::move(device); }
    // The device the link opens.
    const std::string& linkPort() const { return m_linkPort; }

    // The path field as the user edits it; the write command reads it, the next save keeps it.
    void setPathText(std::string path) { m_selections.filePath = std::move(path); }
    // The command line chooses the model without the window's list; the model rule follows.
    void overrideModel(int position);

    const settings::SystemSettings& selections() const { return m_selections; }

    // The open-file command after the file dialog: load, check and list, translate; on success the
    // listing, path, file information and code amount are shown and the settings saved. False after
    // showing "文件打开错误,请确认文件!" (the previous path, listing and labels stay).
    bool OnOpenFile(std::string_view path);
    // The write command: everything before the link opens, then the download. A write while an
    // exchange holds the link, and one without a model, are refused here, with their boxes.
    WriteResult OnWriteProgram();
    // The write command's steps before the link opens (reload, check, list, fill the parameter block,
    // translate, refuse what must not be burnt); Ready when the image may be burnt.
    WriteResult prepareDownload();
    // The rest of the write command, after prepareDownload said Ready: the download of the image it made,
    // which its caller may have looked at first (the command line burns only the image it checked).
    WriteResult startPreparedDownload();
    // Load and check a file, as the open and write commands begin: the listing, or false after showing
    // "文件打开错误,请确认文件!" (and the refusal of an SFC or broken file before it).
    bool listProgram(std::string_view path);
    void OnRunPlc();
    void OnStopOperation() { m_link.OnStopOperation(); }
    // The window is asked to close (a key, its close box, the window manager). While an exchange holds
    // the link it says "正在烧写中,请稍等!" and answers false: a burn cut off half-way leaves the PLC with
    // part of a program, so the user stops it first.
    bool mayClose();
    void onModbusNotify(int code) { m_link.OnModbusNotify(code); }

    const progfile::ProgramBuffer& programBuffer() const { return m_programBuffer; }
    const plc::PlcParameterBlock& parameterBlock() const { return m_parameterBlock; }
    const codegen::CodeImage& codeImage() const { return *m_codeImage; }
    // What the last translation said beyond its item count.
    const codegen::TranslationReport& translationReport() const { return m_report; }
    // The listing the last load and check built (empty after a refusal).
    const std::string& listing() const { return m_listing.text; }
    const download::PlcLink& link() const { return m_link; }

private:
    void readSelections();
    void restoreLastFile();
    void save() {
        if (!m_savesHeld) m_store.save(m_selections);
    }
    // The user changed something the settings keep: saving may begin.
    void saveChoice() {
        m_savesHeld = false;
        save();
    }
    void showRefusal(const SettingsRefusal& refusal);
    // True when there is no device to open, after ending the command as a port that would not open.
    bool refuseMissingPort();
    void applyModelHandling();
    void show(std::string_view text);

    SessionView& m_view;
    common::MessageSink& m_messages;
    SettingsStore& m_store;

    settings::SystemSettings m_selections = settings::defaultSettings();
    std::string m_linkPort;  // the saved device unless this run uses another
    bool m_startedUp = false;
    bool m_savesHeld = false;  // the store refused its file: nothing is saved before the user's first choice
    // The settings named a model the list lacks: the user chooses it in the window, once or again.
    bool m_modelChoosable = false;
    progfile::ProgramBuffer m_programBuffer;
    plc::PlcParameterBlock m_parameterBlock;
    std::unique_ptr<codegen::CodeImage> m_codeImage = std::make_unique<codegen::CodeImage>();  // half a MiB
    codegen::TranslationReport m_report;
    progfile::ProgramListing m_listing;  // with where its lines stand, for the translation's report
    download::PlcLink m_link;
};

// What a window adds in English beneath its information line once an exchange has ended (its tooltip):
// why a download was given up, and answers late enough to have slowed the burn. Empty when nothing is
// worth saying. `medianAnswerDelay` is the link's (download::RtuMaster::medianAnswerDelay).
std::string exchangeNote(download::LinkOutcome outcome, std::optional<std::chrono::microseconds> medianAnswerDelay);

}  // namespace session
