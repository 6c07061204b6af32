/*
 * Holds the state behind the main window's controls on top of one Session: the lists, the
 * serial-port box with its entries, typed text and tooltip, and the help command. Every port
 * change passes through push(), which hands the session only a changed device and position. The
 * simulated PLC's terminal stays out of the saved settings, and a missing saved port stays saved
 * until the user picks another. The write and run commands first take whatever the port box shows.
 * Free helpers place the information line and query window and accept a dropped program file.
 */
#include "session/window_model.h"

#include <algorithm>

#include "host/kept_port.h"
#include "session/messages.h"
#include "session/window_options.h"

namespace session {

namespace {

// Answers port questions from the host's serial-port functions; hostPortSystem() hands out one
// shared instance of it.
class HostPortSystem final : public PortSystem {
public:
    std::vector<host::PortInfo> listPorts() const override { return host::listSerialPorts(); }
    bool keptPortStillThere(const std::string& device) const override { return host::keptPortStillThere(device); }
};

// Strips spaces and tabs from both ends: "  COM3\t" gives "COM3", and text of blanks only gives an
// empty string.
std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Keeps `at` within [low, high], and at `low` where the range is empty.
int within(int at, int low, int high) { return std::max(low, std::min(at, high)); }

}  // namespace

const PortSystem& hostPortSystem() {
    static const HostPortSystem system;
    return system;
}

WindowModel::WindowModel(download::ModbusLib& modbus, SessionView& view, common::MessageSink& messages,
                         SettingsStore& store, const GuideSystem& guide, const PortSystem& ports)
    : m_guide(guide), m_ports(ports), m_session(modbus, view, messages, store) {}

// Shows the saved port in one of four ways: as its list entry, as plain text when the system still
// has it unlisted, as the missing label when it is gone, or by saved position when no device was
// kept. Only the missing case skips setPortDevice, so this run opens nothing while the saved
// device and position stay as they were.
void WindowModel::startUp() {
    m_session.startUp();
    listPorts();
    const std::string kept = m_session.selections().comPort;
    const int position = m_session.position({settings::ListId::ComPort});
    if (const int entry = kept.empty() ? -1 : entryOf(kept); entry >= 0) {
        showEntry(entry);
    } else if (!kept.empty() && m_ports.keptPortStillThere(kept)) {
        showText(kept);
    } else if (!kept.empty()) {
        // Nothing is opened in its place, but it stays the saved choice until the user makes another.
        m_missing = kept;
        showText(missingLabel());
        m_portBox.tip = m_portBox.text;
        m_pushedDevice.clear();
        m_pushedEntry = -1;
        m_session.usePortForThisRun({});
        return;
    } else {
        // With two listed ports, a saved position of 2 is out of range and shows no entry, leaving
        // the pushed device empty.
        showEntry(position >= 0 && position < static_cast<int>(m_portBox.entries.size()) ? position : -1);
    }
    // The saved position is what the list shows: an empty list, or a position past its end, shows none.
    m_pushedEntry = m_portBox.chosen;
    m_pushedDevice =
        m_portBox.chosen >= 0 ? m_portBox.entries[static_cast<std::size_t>(m_portBox.chosen)].device : m_portBox.text;
    m_portBox.tip = m_pushedDevice;
    m_session.setPortDevice(m_pushedDevice, m_pushedEntry);
}

// refill is true when the entries' storage or count differs from what this list last returned, so
// the window refills a box only when its list changed.
ListShown WindowModel::showList(settings::ListRef list) {
    const std::span<const std::string_view> entries = m_session.entries(list);
    auto filled = std::find_if(m_filled.begin(), m_filled.end(), [&](const auto& f) { return f.first == list; });
    if (filled == m_filled.end()) filled = m_filled.insert(m_filled.end(), {list, {}});
    const bool refill = filled->second.data() != entries.data() || filled->second.size() != entries.size();
    filled->second = entries;
    return {entries, refill, m_session.position(list), m_session.enabled(list)};
}

WindowModel::Choice WindowModel::chooseEntry(settings::ListRef list, int position) {
    // Choices reported while m_drawing is above zero never reach the session, so nothing is
    // selected or saved then.
    if (m_drawing > 0) return Choice::Dropped;
    m_session.select(list, position);
    return list.list == settings::ListId::Model ? Choice::ModelChanged : Choice::Taken;
}

void WindowModel::listPorts() {
    std::vector<PortEntry> entries;
    // The simulated terminal comes first and is skipped among the system's ports, so it shows
    // once; a port with a description is labelled like "ttyUSB0 (USB serial)".
    if (!m_simulated.empty()) entries.push_back({m_simulated, m_simulated});
    for (host::PortInfo& port : m_ports.listPorts()) {
        if (port.device == m_simulated) continue;
        std::string label = port.description.empty() ? port.device : port.device + " (" + port.description + ")";
        entries.push_back({std::move(port.device), std::move(label)});
    }
    m_portBox.entries = std::move(entries);
    m_portBoxChanged = true;
}

int WindowModel::entryOf(std::string_view device) const {
    const auto& entries = m_portBox.entries;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const PortEntry& entry) { return host::samePortName(entry.device, device); });
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

// Text is matched against labels first, then against the missing label (no device). After that it
// is trimmed and matched by device name through samePortName. Anything else is a typed device at
// position -1, empty when the text was blank.
std::pair<std::string, int> WindowModel::resolve(std::string_view shown) const {
    const auto& entries = m_portBox.entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].label == shown) return {entries[i].device, static_cast<int>(i)};
    if (showsMissing(shown)) return {{}, -1};
    std::string device = trimmed(shown);
    // A listed port typed by its name is that entry, named as the system names it.
    if (const int entry = device.empty() ? -1 : entryOf(device); entry >= 0)
        return {entries[static_cast<std::size_t>(entry)].device, entry};
    return {std::move(device), -1};
}

std::string WindowModel::missingLabel() const { return m_missing + std::string(text::kMissingPortMark); }

void WindowModel::showEntry(int entry) {
    m_portBox.chosen = entry;
    m_portBox.text.clear();
}

void WindowModel::showText(std::string text) {
    m_portBox.chosen = -1;
    m_portBox.text = std::move(text);
}

// Re-lists the ports as the list opens while keeping the same device chosen. A missing port that
// has come back becomes its entry again. One still gone keeps its label and pushes nothing. Any
// other unlisted device stays as text and is pushed at position -1.
void WindowModel::portListDropping(std::string_view shown) {
    if (m_drawing > 0) return;
    const bool missing = showsMissing(shown);
    const std::string device = missing ? m_missing : resolve(shown).first;
    listPorts();
    if (const int entry = device.empty() ? -1 : entryOf(device); entry >= 0) {
        m_missing.clear();  // also a missing port that is back
        showEntry(entry);
        push(m_portBox.entries[static_cast<std::size_t>(entry)].device, entry);
    } else if (missing) {
        showText(missingLabel());
    } else {
        showText(device);  // typed, or a listed port that has gone: shown as its device
        push(device, -1);
    }
}

void WindowModel::portChosen(int entry) {
    if (m_drawing > 0 || entry < 0 || entry >= static_cast<int>(m_portBox.entries.size())) return;
    showEntry(entry);
    push(m_portBox.entries[static_cast<std::size_t>(entry)].device, entry);
}

void WindowModel::portTextTaken(std::string_view shown) {
    // The missing label names no device; resolving it would push an empty device over the saved
    // choice.
    if (m_drawing > 0 || showsMissing(shown)) return;
    const auto [device, entry] = resolve(shown);
    // The box then shows the port as the list names it: the entry a typed name stands for, a typed
    // device without the spaces around it.
    if (entry >= 0)
        showEntry(entry);
    else
        showText(device);
    m_portBoxChanged = true;
    push(device, entry);
}

void WindowModel::push(const std::string& device, int entry) {
    // An unchanged device and entry return at once, so taking the same port again saves nothing.
    if (device == m_pushedDevice && entry == m_pushedEntry) return;
    m_pushedDevice = device;
    m_pushedEntry = entry;
    m_missing.clear();
    m_portBox.tip = device;
    // The simulated PLC's terminal lives as long as this window: saved, it would name whatever terminal
    // takes its number next time.
    if (!m_simulated.empty() && device == m_simulated) {
        m_session.usePortForThisRun(device);
        return;
    }
    // The saved position counts the system's ports only, as a start without the simulated PLC lists them.
    const int position = !m_simulated.empty() && entry > 0 ? entry - 1 : entry;
    m_session.selectPort(position, device);
}

// The simulated terminal becomes entry 0, chosen and pushed, so this run opens it while the saved
// port stays.
void WindowModel::useSimulatedPlc(std::string device) {
    m_simulated = std::move(device);
    listPorts();
    showEntry(0);
    push(m_simulated, 0);
}

WriteResult WindowModel::OnWriteProgram(std::string_view shownPort) {
    // The box's current text is taken first, so a port typed but not yet confirmed is the one the
    // link opens.
    portTextTaken(shownPort);
    return m_session.OnWriteProgram();
}

void WindowModel::OnRunPlc(std::string_view shownPort) {
    portTextTaken(shownPort);
    m_session.OnRunPlc();
}

void WindowModel::OnHelp(common::MessageSink& boxes) const {
    // A guide that cannot be found and one that will not open each get their own box, with the
    // reason beneath it.
    const GuideSearch guide = findGuide(m_guide);
    if (guide.file.empty()) {
        const std::string reason = guideMissingReason(guide);
        boxes.show({{}, text::kGuideMissing, common::MessageOwner::Application, reason});
        return;
    }
    if (m_guide.open(guide.file)) return;
    const std::string reason = guideNotOpenedReason(guide.file);
    boxes.show({{}, text::kGuideNotOpened, common::MessageOwner::Application, reason});
}

Rect infoLinePlace(const Rect& line, const Rect& bar, bool barShown) {
    // With the bar hidden the line stretches to the bar's right edge: line x 10 and bar right 400
    // give width 390.
    if (barShown) return line;
    Rect alone = line;
    alone.width = bar.right() - line.x;
    return alone;
}

Rect queryWindowPlace(const Rect& main, int width, int height, const Rect& screen) {
    // Centred on the main window, then kept on screen: main x 100 to 900 with width 200 gives left
    // 400. A window larger than the screen is pinned to its left or top edge, since within() falls
    // back to low.
    const int left = (main.x + main.right() - width) / 2;
    const int top = (main.y + main.bottom() - height) / 2;
    return {within(left, screen.x, screen.right() - width), within(top, screen.y, screen.bottom() - height), width,
            height};
}

std::optional<std::string> droppedProgramFile(std::span<const std::string> paths) {
    // Only a single dropped path is taken. Its suffix follows the last dot, which must lie after
    // the last slash or backslash, so "a.b/prog" has none. The suffix is compared ignoring ASCII
    // case.
    if (paths.size() != 1) return std::nullopt;
    const std::string& path = paths.front();
    const std::size_t dot = path.rfind('.');
    const std::size_t folder = path.find_last_of("/\\");
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return std::nullopt;
    if (!sameIgnoringAsciiCase(std::string_view(path).substr(dot + 1), text::kProgramFileSuffix)) return std::nullopt;
    return path;
}

}  // namespace session
