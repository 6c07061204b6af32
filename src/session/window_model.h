// The main window as a model, for every window toolkit: what each list and the port box show, what
// becomes of the user's input there, where the information line stands, what a drop opens. A window
// builds its controls from the control table, forwards the user's events here and draws what the model
// says; it decides none of these rules itself, so the Qt window and the Win32 window cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/message.h"
#include "download/modbus_lib.h"
#include "host/serial_ports.h"
#include "session/guide.h"
#include "session/session.h"
#include "session/session_view.h"
#include "session/settings_store.h"
#include "settings/list_catalogue.h"

namespace session {

// What the window asks the system about its serial ports: the host's answers (hostPortSystem()), or a
// test's, so that a window can be tried on ports that no machine of the test has.
class PortSystem {
public:
    virtual ~PortSystem() = default;
    // The ports the system lists now (host::listSerialPorts()).
    virtual std::vector<host::PortInfo> listPorts() const = 0;
    // Whether a device kept from an earlier start, which the system does not list, is still there to be
    // opened as the same device (host::keptPortStillThere()).
    virtual bool keptPortStillThere(const std::string& device) const = 0;
};

// The host's port list and kept-port rule.
const PortSystem& hostPortSystem();

struct PortEntry {
    std::string device;  // what the link opens
    std::string label;   // what the list shows: the device, with the adapter's description where known

    bool operator==(const PortEntry&) const = default;
};

// The port box as the window draws it: an editable drop-down list whose edit shows either one of its
// entries or a text of its own.
struct PortBox {
    std::vector<PortEntry> entries;
    int chosen = -1;   // the entry shown; -1: `text` is shown instead
    std::string text;  // a typed device, a kept one that the system does not list, or a missing one marked
    std::string tip;   // the whole device, since the box is narrower than most device paths
};

// One drop-down list as the window draws it.
struct ListShown {
    std::span<const std::string_view> entries;
    bool refill = false;  // the entries differ from those the list was last filled with
    int position = -1;
    bool enabled = true;
};

// A place in a window, in the window's own units (pixels, or dialog units).
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }  // outside, as a window rectangle counts it
    int bottom() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

class WindowModel {
public:
    // `guide` is how the window's system answers F1 (the window's own, or a test's).
    WindowModel(download::ModbusLib& modbus, SessionView& view, common::MessageSink& messages, SettingsStore& store,
                const GuideSystem& guide, const PortSystem& ports = hostPortSystem());
    WindowModel(const WindowModel&) = delete;
    WindowModel& operator=(const WindowModel&) = delete;

    Session& session() { return m_session; }
    const Session& session() const { return m_session; }

    // The window's start-up: the session's (the settings, the last file, the model rule), then the port
    // box with the kept port restored: its listed entry, else as typed when it is still there, else
    // marked missing (and opened by nothing until the user names a port), else the saved position.
    void startUp();

    // While a window draws what the model says, the notifications its own changes raise are not the
    // user's: every event below that arrives meanwhile is dropped.
    class [[nodiscard]] Drawing {
    public:
        explicit Drawing(WindowModel& model) : m_model(model) { ++m_model.m_drawing; }
        ~Drawing() { --m_model.m_drawing; }
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        WindowModel& m_model;
    };
    Drawing drawing() { return Drawing(*this); }

    // --- The option lists ---
    // What a drop-down list shows now. Each call counts as the list filled with these entries, so a list
    // is refilled only when its entries change.
    ListShown showList(settings::ListRef list);
    enum class Choice : std::uint8_t {
        Dropped,       // the window's own change, not the user's: nothing to do
        Taken,         // the session's rules applied and saved: every list is to be drawn again
        ModelChanged,  // the same, and the address converter follows the model (modelPosition())
    };
    // The user chose an entry of a list.
    Choice chooseEntry(settings::ListRef list, int position);
    int modelPosition() const { return m_session.position({settings::ListId::Model}); }

    // --- The port box ---
    const PortBox& portBox() const { return m_portBox; }
    // Whether the port box changed since the last call, so that the window draws it again. Asked before
    // drawing: the notifications the drawing raises find nothing more to draw.
    bool takePortBoxChange() { return std::exchange(m_portBoxChanged, false); }
    // The list is about to drop down: the ports there now, the shown port kept (a missing one that is
    // back becomes its entry again), and its position told to the session, since a port plugged in before
    // it moves it.
    void portListDropping(std::string_view shown);
    // The user picked entry `entry` of the list.
    void portChosen(int entry);
    // The user is done with the box's text (left it, pressed Enter): the port it names is the link's and
    // is saved, unless it is the same as before or still the missing port's mark. The box is drawn again.
    void portTextTaken(std::string_view shown);
    // The simulated PLC: its device heads the list and is chosen, but it is never saved as the user's
    // port, and its position never counts among the system's ports.
    void useSimulatedPlc(std::string device);
    const std::string& simulatedPort() const { return m_simulated; }

    // --- Commands ---
    // Write and run take a port typed a moment ago (`shownPort`, the box's text) even if the box was not
    // left yet.
    WriteResult OnWriteProgram(std::string_view shownPort);
    void OnRunPlc(std::string_view shownPort);
    // F1: the user guide in the user's language (findGuide), shown by the system's viewer. A guide that is
    // nowhere, or that the system would not show, is said in a box through `boxes`, the sink of the window
    // F1 was pressed in, with why in English beneath.
    void OnHelp(common::MessageSink& boxes) const;

private:
    void listPorts();
    // The device a text of the box names and its entry (-1 when unlisted); none for the missing mark.
    std::pair<std::string, int> resolve(std::string_view shown) const;
    int entryOf(std::string_view device) const;
    std::string missingLabel() const;
    bool showsMissing(std::string_view shown) const { return !m_missing.empty() && shown == missingLabel(); }
    void showEntry(int entry);
    void showText(std::string text);
    void push(const std::string& device, int entry);

    const GuideSystem& m_guide;
    const PortSystem& m_ports;
    Session m_session;
    int m_drawing = 0;
    // The option list each list was last drawn with.
    std::vector<std::pair<settings::ListRef, std::span<const std::string_view>>> m_filled;
    PortBox m_portBox;
    bool m_portBoxChanged = true;
    std::string m_simulated;
    std::string m_missing;  // the kept port the system no longer has, while it is shown
    std::string m_pushedDevice;
    int m_pushedEntry = -1;
};

// The information line has its table's place beside the progress bar; while the bar is hidden it reaches
// to the bar's right edge, so that the longer texts (a failure, the power-cycle advice) show whole.
Rect infoLinePlace(const Rect& line, const Rect& bar, bool barShown);

// Where the expansion module query window opens: `width` × `height`, frame included, centred on the main
// window's frame `main` (integer halves of the sums of its edges), moved into `screen` where it would
// stand partly outside; a window larger than the screen keeps its left and top edges on it.
Rect queryWindowPlace(const Rect& main, int width, int height, const Rect& screen);

// The program file a drop opens: exactly one file, named *.wpg in any case. An empty path stands for
// something dropped that is no local file.
std::optional<std::string> droppedProgramFile(std::span<const std::string> paths);

}  // namespace session
