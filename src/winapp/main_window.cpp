#include "winapp/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "dialogs/control_table.h"
#include "dialogs/messages.h"
#include "host/serial_device.h"
#include "host/serial_ports.h"
#include "host/settings_folder.h"
#include "host/win32/text.h"
#include "session/message_policy.h"
#include "settings/system_settings.h"
#include "winapp/dialog_fonts.h"
#include "winapp/dialog_template.h"
#include "winapp/message_box.h"
#include "winapp/open_dialog.h"
#include "winapp/resources.h"
#include "winapp/window_text.h"

namespace winapp {

namespace {

// The program file from the command line opens once the window shows, so any box stands over it.
constexpr UINT kOpenProgramFile = WM_APP + 1;

void showIcon(HWND window) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    const auto load = [instance](int size) {
        return reinterpret_cast<LPARAM>(
            LoadImageW(instance, MAKEINTRESOURCEW(kAppIcon), IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
    };
    SendMessageW(window, WM_SETICON, ICON_BIG, load(GetSystemMetrics(SM_CXICON)));
    SendMessageW(window, WM_SETICON, ICON_SMALL, load(GetSystemMetrics(SM_CXSMICON)));
}

std::vector<std::uint8_t> mainTemplate() {
    // The progress bar's class lives in the common controls.
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX),
                                 ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    const TemplateHead head{dialogs::text::kCaption, presentFamily(dialogs::kDialogFont), dialogs::kFontPoints,
                            dialogs::kDialogWidth, dialogs::kDialogHeight};
    return buildDialogTemplate(head, dialogs::kControls);
}

const dialogs::ListControl* boundList(int id) {
    for (const dialogs::ListControl& bound : dialogs::kListControls)
        if (bound.id == id) return &bound;
    return nullptr;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string missingLabel(const std::string& device) { return device + std::string(dialogs::text::kMissingPortMark); }

}  // namespace

MainWindow::MainWindow(session::SettingsStore& store, std::string programFile)
    : m_session(m_modbus, *this, *this, store), m_programFile(std::move(programFile)) {}

// The link closes its port as it goes (PlcLink's destructor), before the master it talks through.
MainWindow::~MainWindow() {
    if (m_window != nullptr && !m_modal) DestroyWindow(m_window);
}

INT_PTR MainWindow::run(HINSTANCE instance) {
    const std::vector<std::uint8_t> bytes = mainTemplate();
    m_modal = true;
    return DialogBoxIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, procedure,
                                   reinterpret_cast<LPARAM>(this));
}

HWND MainWindow::create(HINSTANCE instance) {
    const std::vector<std::uint8_t> bytes = mainTemplate();
    m_modal = false;
    return CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), nullptr, procedure,
                                      reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<MainWindow*>(lParam)->m_window = window;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    return self == nullptr ? FALSE : self->handle(message, wParam, lParam);
}

INT_PTR MainWindow::handle(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: OnInitDialog(); return TRUE;  // the first tab stop takes the focus
        case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_CLOSE: close(); return TRUE;
        case WM_DROPFILES: onDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
        case WM_ENDSESSION:
            // Windows is ending the session and will not wait for the user: the link is stopped and closed,
            // also while the power-cycle prompt shows (its answer then starts nothing).
            if (wParam != 0) m_session.OnStopOperation();
            return TRUE;
        case kRunPostedTasks: m_linkThread.runPosted(); return TRUE;
        case kOpenProgramFile:
            // A modal dialog shows itself only once its queue is empty: the box of a file that will not
            // open must not stand alone on the desktop before the window.
            if (m_modal) {
                ShowWindow(m_window, SW_SHOW);
                UpdateWindow(m_window);
            }
            m_session.OnOpenFile(m_programFile);
            return TRUE;
        case WM_DESTROY:
            // Nothing the link posts later may reach a window that is gone, or one that reuses its handle.
            m_linkThread.attach(nullptr);
            m_window = nullptr;
            return FALSE;
        default: return FALSE;
    }
}

// The session reads the settings, restores the last file and applies the model rule; the window then
// shows every list as the session has it.
void MainWindow::OnInitDialog() {
    showIcon(m_window);
    m_linkThread.attach(m_window);
    SendDlgItemMessageW(m_window, dialogs::ctl::kProgressBar, PBM_SETRANGE32, 0, 100);
    // A listing runs to tens of thousands of lines; an edit control holds 30,000 characters unless told.
    SendDlgItemMessageW(m_window, dialogs::ctl::kLogBox, EM_SETLIMITTEXT, 0, 0);
    const auto rectOf = [this](int id) {
        RECT rect{};
        GetWindowRect(GetDlgItem(m_window, id), &rect);
        MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    m_infoLineBesideBar = rectOf(dialogs::ctl::kInfoLine);
    m_infoLineAlone = m_infoLineBesideBar;
    m_infoLineAlone.right = rectOf(dialogs::ctl::kProgressBar).right;
    makeInfoTip();
    DragAcceptFiles(m_window, TRUE);
    m_session.startUp();
    refreshPorts();
    showStoredPort();
    refreshLists();
    m_converter.attach(m_window);
    m_converter.OnModelChanged(m_session.position({session::ListId::Model}));
    hideProgress();
    if (!m_programFile.empty()) PostMessageW(m_window, kOpenProgramFile, 0, 0);
}

void MainWindow::onCommand(int id, int code) {
    if (id == IDCANCEL) {
        close();
        return;
    }
    // No button is a default button: Enter in an edit or a list starts nothing and never ends the window.
    if (id == IDOK) {
        onEnter();
        return;
    }
    if (code == BN_CLICKED) {
        switch (id) {
            case dialogs::ctl::kOpenButton: OnOpenFile(); return;
            case dialogs::ctl::kWriteButton: OnWriteProgram(); return;
            case dialogs::ctl::kRunButton: OnRunPlc(); return;
            case dialogs::ctl::kStopButton: m_session.OnStopOperation(); return;
            case dialogs::ctl::kExpansionButton: m_expansionQuery.open(m_window); return;
            default: break;
        }
    }
    if (m_converter.onCommand(id, code)) return;
    if (code == EN_CHANGE && id == dialogs::ctl::kPathEdit) {
        m_session.setPathText(windowText(GetDlgItem(m_window, id)));
        return;
    }
    if (id == dialogs::ctl::kPortList) {
        if (code == CBN_DROPDOWN) {
            refreshPorts();        // the ports present now
            pushPort(portText());  // a port plugged in before the chosen one moves its position
        }
        const auto entry = SendDlgItemMessageW(m_window, id, CB_GETCURSEL, 0, 0);
        // The edit shows a chosen entry only after this notification.
        if (code == CBN_SELCHANGE && entry >= 0 && static_cast<std::size_t>(entry) < m_portDevices.size())
            pushPort(m_portDevices[static_cast<std::size_t>(entry)]);
        if (code == CBN_KILLFOCUS) pushPort(portText());
        return;
    }
    const dialogs::ListControl* bound = boundList(id);
    if (code == CBN_SELCHANGE && bound != nullptr && !m_refreshing)
        onListChosen(*bound, static_cast<int>(SendDlgItemMessageW(m_window, id, CB_GETCURSEL, 0, 0)));
}

void MainWindow::OnOpenFile() {
    const std::string path = chooseProgramFile(m_window, m_session.selections().filePath);
    if (!path.empty()) m_session.OnOpenFile(path);
}

void MainWindow::OnWriteProgram() {
    pushPort(portText());
    m_session.OnWriteProgram();
}

void MainWindow::OnRunPlc() {
    pushPort(portText());
    m_session.OnRunPlc();
}

void MainWindow::onEnter() {
    HWND focus = GetFocus();
    HWND portList = GetDlgItem(m_window, dialogs::ctl::kPortList);
    if (focus != nullptr && (focus == portList || GetParent(focus) == portList)) pushPort(portText());
}

void MainWindow::onDropFiles(HDROP drop) {
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        path.resize(DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    DragFinish(drop);
    const std::string name = host::win32::narrow(path);
    const std::size_t dot = name.rfind('.');
    const std::string_view suffix =
        dot == std::string::npos ? std::string_view() : std::string_view(name).substr(dot + 1);
    if (!sameIgnoringCase(suffix, dialogs::text::kProgramFileSuffix)) return;
    m_session.OnOpenFile(name);
}

void MainWindow::refreshLists() {
    m_refreshing = true;
    for (std::size_t i = 0; i < dialogs::kListControls.size(); ++i) {
        const dialogs::ListControl& bound = dialogs::kListControls[i];
        HWND box = GetDlgItem(m_window, bound.id);
        const std::span<const std::string_view> entries = m_session.entries(bound.list);
        if (m_filled[i].data() != entries.data() || m_filled[i].size() != entries.size()) {
            SendMessageW(box, CB_RESETCONTENT, 0, 0);
            for (const std::string_view entry : entries) addListEntry(box, entry);
            m_filled[i] = entries;
        }
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(m_session.position(bound.list)), 0);
        EnableWindow(box, m_session.enabled(bound.list) ? TRUE : FALSE);
    }
    m_refreshing = false;
}

void MainWindow::onListChosen(const dialogs::ListControl& bound, int position) {
    m_session.select(bound.list, position);
    refreshLists();
    if (bound.list.list == session::ListId::Model) m_converter.OnModelChanged(m_session.position(bound.list));
}

void MainWindow::refreshPorts() {
    HWND box = GetDlgItem(m_window, dialogs::ctl::kPortList);
    const std::string shown = portText();
    const bool missing = !m_missingPort.empty() && shown == missingLabel(m_missingPort);
    const std::string chosen = missing ? m_missingPort : portDevice(shown);
    m_portDevices.clear();
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const host::PortInfo& port : host::listSerialPorts()) {
        const std::string label = port.description.empty() ? port.device : port.device + " (" + port.description + ")";
        addListEntry(box, label);
        m_portDevices.push_back(port.device);
    }
    for (std::size_t i = 0; i < m_portDevices.size(); ++i)
        if (!chosen.empty() && sameIgnoringCase(m_portDevices[i], chosen)) {
            SendMessageW(box, CB_SETCURSEL, i, 0);  // also a missing port that is back
            m_missingPort.clear();
            return;
        }
    setWindowText(box, shown);  // typed, or a port that has gone
}

// The device kept in the settings finds its entry again when ports have come and gone; without one,
// the position chooses, as it always did. A port Windows does not list may still be there by its name
// (a virtual port, \\.\COM12): it is then shown as typed, and opened as it stands.
void MainWindow::showStoredPort() {
    HWND box = GetDlgItem(m_window, dialogs::ctl::kPortList);
    const std::string stored = m_session.selections().comPort;
    const int position = m_session.position({session::ListId::ComPort});
    auto byDevice = std::find_if(m_portDevices.begin(), m_portDevices.end(),
                                 [&](const std::string& device) { return sameIgnoringCase(device, stored); });
    if (!stored.empty() && byDevice != m_portDevices.end())
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(byDevice - m_portDevices.begin()), 0);
    else if (!stored.empty() && !host::openRefusal(stored))
        setWindowText(box, stored);
    else if (!stored.empty()) {
        m_missingPort = stored;
        setWindowText(box, missingLabel(stored));
    } else
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(position < std::ssize(m_portDevices) ? position : -1), 0);
    m_pushedPort = portDevice(portText());
    if (m_pushedPort.empty() && !m_missingPort.empty()) {
        // Nothing is opened in its place, but it stays the saved choice until the user makes another.
        m_pushedPosition = -1;
        m_session.usePortForThisRun({});
    } else {
        m_pushedPosition = position;
        m_session.setPortDevice(m_pushedPort);
    }
}

std::string MainWindow::portText() const { return windowText(GetDlgItem(m_window, dialogs::ctl::kPortList)); }

std::string MainWindow::portDevice(const std::string& shown) const {
    const auto entry =
        SendDlgItemMessageW(m_window, dialogs::ctl::kPortList, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(host::win32::widen(shown).c_str()));
    if (entry >= 0 && static_cast<std::size_t>(entry) < m_portDevices.size())
        return m_portDevices[static_cast<std::size_t>(entry)];
    if (!m_missingPort.empty() && shown == missingLabel(m_missingPort)) return {};
    return trimmed(shown);
}

void MainWindow::pushPort(const std::string& shown) {
    const std::string device = portDevice(shown);
    const auto found = std::find(m_portDevices.begin(), m_portDevices.end(), device);
    const int position =
        device.empty() || found == m_portDevices.end() ? -1 : static_cast<int>(found - m_portDevices.begin());
    if (device == m_pushedPort && position == m_pushedPosition) return;
    if (device.empty() && !m_missingPort.empty()) return;  // the missing port, left as it was shown
    m_pushedPort = device;
    m_pushedPosition = position;
    m_missingPort.clear();
    m_session.selectPort(position, device);
}

void MainWindow::close() {
    if (!m_session.mayClose()) return;
    if (m_modal)
        EndDialog(m_window, IDCANCEL);
    else
        DestroyWindow(m_window);
}

void MainWindow::setText(int id, std::string_view text) { setWindowText(GetDlgItem(m_window, id), text); }

void MainWindow::setInfoLine(std::string_view text) {
    setText(dialogs::ctl::kInfoLine, text);
    setInfoTip(text);
}

// A label lets the pointer through to the window beneath unless it notifies: the tooltip needs it to
// take the pointer's messages.
void MainWindow::makeInfoTip() {
    HWND line = GetDlgItem(m_window, dialogs::ctl::kInfoLine);
    SetWindowLongPtrW(line, GWL_STYLE, GetWindowLongPtrW(line, GWL_STYLE) | SS_NOTIFY);
    m_infoTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (m_infoTip == nullptr) return;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(line);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(m_infoTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Several lines, each wrapped at a readable width.
    SendMessageW(m_infoTip, TTM_SETMAXTIPWIDTH, 0, 480);
}

void MainWindow::setInfoTip(std::string_view text) {
    if (m_infoTip == nullptr) return;
    std::wstring wide = host::win32::widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(m_window, dialogs::ctl::kInfoLine));
    tool.lpszText = wide.data();
    SendMessageW(m_infoTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The line's tooltip as the session's message policy has it: the line, then why, in English.
void MainWindow::exchangeEnded(const download::ExchangeEnd& ending) {
    std::string tip = session::infoLineTip(windowText(GetDlgItem(m_window, dialogs::ctl::kInfoLine)), ending,
                                           m_modbus.medianAnswerDelay());
    // A multi-line tip breaks its lines at CR LF.
    for (std::size_t at = tip.find('\n'); at != std::string::npos; at = tip.find('\n', at + 2)) tip.insert(at, "\r");
    setInfoTip(tip);
}

void MainWindow::placeInfoLine(bool besideBar) {
    const RECT& rect = besideBar ? m_infoLineBesideBar : m_infoLineAlone;
    MoveWindow(GetDlgItem(m_window, dialogs::ctl::kInfoLine), rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top, TRUE);
}

void MainWindow::showProgress(int percent) {
    HWND bar = GetDlgItem(m_window, dialogs::ctl::kProgressBar);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    placeInfoLine(true);
    ShowWindow(bar, SW_SHOWNA);
}

void MainWindow::hideProgress() {
    ShowWindow(GetDlgItem(m_window, dialogs::ctl::kProgressBar), SW_HIDE);
    placeInfoLine(false);
}

void MainWindow::setCommandButtonsEnabled(bool enabled) {
    HWND write = GetDlgItem(m_window, dialogs::ctl::kWriteButton);
    HWND run = GetDlgItem(m_window, dialogs::ctl::kRunButton);
    const HWND focus = GetFocus();
    EnableWindow(write, enabled ? TRUE : FALSE);
    EnableWindow(run, enabled ? TRUE : FALSE);
    // A button disabled with the keyboard loses it, and a dialog without a focus takes no key, not even
    // Esc: the stop button, what the user may want now, takes it.
    if (!enabled && (focus == write || focus == run))
        SendMessageW(m_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_window, dialogs::ctl::kStopButton)),
                     TRUE);
}

// An OK-only box, as the instruction asks for [确定]: its close box and Esc answer OK too.
bool MainWindow::confirmPowerCycle(std::string_view text) {
    return messageBox(m_window, text, dialogs::text::kCaption, MB_OK | MB_SETFOREGROUND) == IDOK;
}

void MainWindow::showListing(std::string_view listing) { setText(dialogs::ctl::kLogBox, listing); }

void MainWindow::setPathText(std::string_view path) { setText(dialogs::ctl::kPathEdit, path); }

void MainWindow::setFileInfo(std::string_view text) { setText(dialogs::ctl::kFileInfo, text); }

void MainWindow::show(const common::Message& message) {
    const session::BoxLook box = session::boxLook(message, dialogs::text::kCaption);
    HWND owner = box.ownedByWindow ? m_window : nullptr;
    // A message box has one text: the English goes beneath the system's after a blank line.
    const std::string text = box.detail.empty() ? box.text : box.text + "\n\n" + box.detail;
    // A box without an owner takes the front itself: the user did not ask for it.
    messageBox(owner, text, box.caption, MB_OK | (owner == nullptr ? MB_SETFOREGROUND | MB_TASKMODAL : 0));
}

std::unique_ptr<session::SettingsFile> defaultSettingsFile() {
    const std::string folder = host::settingsFolder();
    // The folder may not be there before the first start.
    host::makeSettingsFolder(folder);
    return std::make_unique<session::SettingsFile>(folder, std::string(settings::kSettingsFileName),
                                                   session::SettingsFile::Access::ReadWrite);
}

}  // namespace winapp
