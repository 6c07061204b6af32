#include "session/session.h"

#include <cstdio>
#include <filesystem>

#include "codegen/messages.h"
#include "codegen/translate.h"
#include "common/format.h"
#include "common/utf8_path.h"
#include "download/link_trace.h"
#include "download/messages.h"
#include "plc/models.h"
#include "progfile/messages.h"
#include "progfile/program_check.h"
#include "session/messages.h"

namespace session {

using settings::ListId;
using settings::ListRef;

Session::Session(download::ModbusLib& modbus, SessionView& view, common::MessageSink& messages, SettingsStore& store)
    : m_view(view), m_messages(messages), m_store(store), m_link(modbus, view) {}

void Session::startUp() {
    readSelections();
    restoreLastFile();
    applyModelHandling();
    m_startedUp = true;
    if (const auto refusal = m_store.refusal()) showRefusal(*refusal);
    m_modelChoosable = plc::modelAt(m_selections.positions.model) == nullptr;
}

void Session::loadSettings() {
    readSelections();
    applyModelHandling();
}

void Session::readSelections() {
    if (auto stored = m_store.load()) m_selections = std::move(*stored);
    m_savesHeld = m_store.refusal().has_value();
    m_linkPort = m_selections.comPort;
}

// Once, on the information line: a box would stop the start for a file the window can do without.
void Session::showRefusal(const SettingsRefusal& refusal) {
    const std::string name = common::utf8FromPath(common::pathFromUtf8(refusal.path).filename());
    const std::string reason = settings::describeReadFailure(refusal.failure);
    m_view.setInfoLine(
        common::formatText(refusal.backupTaken ? text::kSettingsRefusedBackupTaken : text::kSettingsRefused,
                           name.c_str(), reason.c_str(), refusal.backup.c_str()));
}

// The file is listed but not translated, and nothing is said beyond the check's own refusals.
void Session::restoreLastFile() {
    m_view.setFileInfo(m_selections.fileInfo);
    const std::string path = m_selections.filePath;
    if (path.empty()) return;
    if (progfile::loadProgramFile(m_programBuffer, path, m_messages)) {
        m_view.setPathText(path);
        m_listing = progfile::checkAndListProgramWithLines(m_programBuffer, m_messages);
        if (!m_listing.text.empty()) m_view.showListing(m_listing.text);
    } else {
        m_selections.filePath.clear();
        m_view.setPathText({});
        m_selections.fileInfo = text::kFileNotFound;
        m_view.setFileInfo(text::kFileNotFound);
    }
}

// The model handling saves what was read before its rule changes anything; the next save after a
// list change then carries the rule's positions.
void Session::applyModelHandling() {
    save();
    plc::applyModelRule(m_selections.positions);
}

void Session::overrideModel(int position) {
    m_selections.positions.model = position;
    applyModelHandling();
}

int Session::position(ListRef list) const { return settings::positionIn(m_selections, list); }

std::span<const std::string_view> Session::entries(ListRef list) const {
    return settings::listEntries(m_selections, list);
}

bool Session::enabled(ListRef list) const {
    return settings::listEnabled(m_selections, list, !m_startedUp || m_modelChoosable);
}

void Session::select(ListRef list, int position) {
    m_savesHeld = false;
    settings::selectPosition(m_selections, list, position);
    if (list.list == ListId::Model) {
        applyModelHandling();
        return;
    }
    save();
}

void Session::selectPort(int position, std::string device) {
    m_linkPort = device;
    m_selections.comPort = std::move(device);
    select({ListId::ComPort}, position);
}

void Session::show(std::string_view text) { m_messages.show({{}, text, common::MessageOwner::Application}); }

bool Session::listProgram(std::string_view path) {
    m_listing = {};
    if (progfile::loadProgramFile(m_programBuffer, path, m_messages))
        m_listing = progfile::checkAndListProgramWithLines(m_programBuffer, m_messages);
    if (m_listing.text.empty()) {
        m_messages.show(progfile::kMsgOpenFailed);
        return false;
    }
    return true;
}

bool Session::OnOpenFile(std::string_view path) {
    if (!listProgram(path)) return false;
    // The header's words do not change the count, so the block as the last write left it will do.
    m_report = {};
    const std::int32_t count =
        codegen::translateProgram(m_programBuffer, m_parameterBlock, *m_codeImage, &m_report, &m_listing);
    if (count == 0) {
        m_selections.fileInfo = codegen::kMsgNoValidCode;
        m_view.setFileInfo(m_selections.fileInfo);
        m_messages.show(progfile::kMsgOpenFailed);
        return false;
    }
    m_view.showListing(m_listing.text);
    m_selections.filePath = path;
    m_view.setPathText(path);
    const std::string name = common::utf8FromPath(common::pathFromUtf8(path).filename());
    m_selections.fileInfo = common::formatText(text::kFileInfo, name.c_str(), m_programBuffer.fileSize, count);
    m_view.setFileInfo(m_selections.fileInfo);
    m_view.setInfoLine(common::formatText(text::kCodeAmount, count));
    saveChoice();
    return true;
}

WriteResult Session::prepareDownload() {
    if (m_link.linkOpen()) {
        show(text::kBusy);
        return WriteResult::Busy;
    }
    if (m_selections.filePath.empty()) {
        show(download::text::kNoFile);
        return WriteResult::NoFile;
    }
    // Read afresh: the file may have changed on disk since it was opened.
    if (!listProgram(m_selections.filePath)) return WriteResult::FileRefused;
    m_view.showListing(m_listing.text);
    m_view.setInfoLine(common::formatText(text::kFileSize, m_programBuffer.fileSize));

    m_parameterBlock = plc::fillParameterBlock(m_selections.positions);
    m_report = {};
    const std::int32_t count =
        codegen::translateProgram(m_programBuffer, m_parameterBlock, *m_codeImage, &m_report, &m_listing);
    const std::string refusal =
        codegen::translationMessage(codegen::TranslationUse::Download, m_report.refusal, m_codeImage->unsupportedCount);
    if (count == 0) {
        show(refusal);
        return WriteResult::FileRefused;
    }
    if (m_codeImage->unsupportedCount > 0) {
        show(refusal);
        return WriteResult::Unsupported;
    }
    // Without a model there is no loader protocol to speak: refuse rather than burn with a guess.
    if (plc::modelAt(m_selections.positions.model) == nullptr) {
        show(text::kNoModel);
        return WriteResult::NoModel;
    }
    return WriteResult::Ready;
}

WriteResult Session::OnWriteProgram() {
    const WriteResult prepared = prepareDownload();
    if (prepared != WriteResult::Ready) return prepared;
    return startPreparedDownload();
}

WriteResult Session::startPreparedDownload() {
    const plc::Loader loader = plc::modelOrUnchosen(m_selections.positions.model).loader;
    if (!refuseMissingPort()) m_link.startDownload(codegen::imageBytes(*m_codeImage), loader, m_linkPort);
    if (m_link.linkOpen()) return WriteResult::Started;
    // The link ended at once; its outcome says why.
    switch (m_link.outcome().value_or(download::LinkOutcome::Stopped)) {
        case download::LinkOutcome::PortFailed: return WriteResult::PortFailed;
        case download::LinkOutcome::LinkLost: return WriteResult::LinkLost;
        // Stopped: the prompt was not answered. No other ending comes before the link opens.
        default: return WriteResult::Declined;
    }
}

bool Session::mayClose() {
    if (!m_link.linkOpen()) return true;
    show(text::kBusy);
    return false;
}

void Session::OnRunPlc() {
    if (m_link.linkOpen() || refuseMissingPort()) return;
    m_link.OnRunPlc(plc::modelOrUnchosen(m_selections.positions.model).loader, m_linkPort);
}

// No device to open: the kept port is gone (the window found it missing), or none was ever chosen. The
// exchange ends as a port that would not open, naming the kept port, without opening anything (an empty
// name, or whatever terminal has taken the kept one's number since).
bool Session::refuseMissingPort() {
    if (!m_linkPort.empty()) return false;
    m_link.portRefused(m_selections.comPort, {host::PortOpenError::Kind::Missing, {}, std::nullopt, std::nullopt});
    return true;
}

std::string exchangeNote(download::LinkOutcome outcome, std::optional<std::chrono::microseconds> medianAnswerDelay) {
    std::string note;
    if (outcome == download::LinkOutcome::NoProgress)
        note = common::formatText(text::kNoProgressNote, download::kAnswersWithoutPage);
    if (medianAnswerDelay && *medianAnswerDelay >= download::kSlowAnswerDelay) {
        char late[32];
        std::snprintf(late, sizeof late, "%.1f", std::chrono::duration<double, std::milli>(*medianAnswerDelay).count());
        if (!note.empty()) note += '\n';
        note += common::formatText(text::kSlowAnswersNote, late);
    }
    return note;
}

}  // namespace session
