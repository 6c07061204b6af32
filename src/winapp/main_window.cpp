#include "winapp/main_window.h"

#include <commctrl.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "dialogs/control_table.h"
#include "dialogs/messages.h"
#include "host/serial_device.h"
#include "host/win32/text.h"
#include "session/message_policy.h"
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

session::Rect rectOf(const RECT& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

}  // namespace

MainWindow::MainWindow(session::SettingsStore& store, std::string programFile, const session::PortSystem& ports,
                       const session::GuideSystem& guide)
    : m_model(m_modbus, *this, *this, store, guide, ports), m_programFile(std::move(programFile)) {}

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
        // F1, whichever control has the keyboard: Windows sends WM_HELP to the control, whose default
        // procedure hands it up to this dialog.
        case WM_HELP: m_model.OnHelp(*this); return TRUE;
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
    useListingFont(GetDlgItem(m_window, dialogs::ctl::kLogBox), dialogs::kLogFont);
    const auto placeOf = [this](int id) {
        RECT rect{};
        GetWindowRect(GetDlgItem(m_window, id), &rect);
        MapWindowPoints(nullptr, m_window, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    m_infoLineRow = rectOf(placeOf(dialogs::ctl::kInfoLine));
    m_barRow = rectOf(placeOf(dialogs::ctl::kProgressBar));
    makeTips();
    DragAcceptFiles(m_window, TRUE);
    m_model.startUp();
    drawPorts();
    refreshLists();
    m_converter.attach(m_window);
    m_converter.OnModelChanged(m_model.modelPosition());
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
        if (code == CBN_DROPDOWN) m_model.portListDropping(portText());
        // The edit shows a chosen entry only after this notification: the entry says which.
        if (code == CBN_SELCHANGE)
            m_model.portChosen(static_cast<int>(SendDlgItemMessageW(m_window, id, CB_GETCURSEL, 0, 0)));
        if (code == CBN_KILLFOCUS) m_model.portTextTaken(portText());
        drawPorts();
        return;
    }
    const dialogs::ListControl* bound = boundList(id);
    if (code == CBN_SELCHANGE && bound != nullptr)
        onListChosen(*bound, static_cast<int>(SendDlgItemMessageW(m_window, id, CB_GETCURSEL, 0, 0)));
}

void MainWindow::OnOpenFile() {
    const std::string path = chooseProgramFile(m_window, m_session.selections().filePath);
    if (!path.empty()) m_session.OnOpenFile(path);
}

void MainWindow::OnWriteProgram() {
    m_model.OnWriteProgram(portText());
    drawPorts();
}

void MainWindow::OnRunPlc() {
    m_model.OnRunPlc(portText());
    drawPorts();
}

void MainWindow::onEnter() {
    HWND focus = GetFocus();
    HWND portList = GetDlgItem(m_window, dialogs::ctl::kPortList);
    if (focus == nullptr || (focus != portList && GetParent(focus) != portList)) return;
    m_model.portTextTaken(portText());
    drawPorts();
}

void MainWindow::onDropFiles(HDROP drop) {
    std::vector<std::string> paths(DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0));
    for (UINT i = 0; i < paths.size(); ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths[i] = host::win32::narrow(path);
    }
    DragFinish(drop);
    if (const std::optional<std::string> file = session::droppedProgramFile(paths)) m_session.OnOpenFile(*file);
}

void MainWindow::refreshLists() {
    const auto drawing = m_model.drawing();
    for (const dialogs::ListControl& bound : dialogs::kListControls) {
        HWND box = GetDlgItem(m_window, bound.id);
        const session::ListShown shown = m_model.showList(bound.list);
        if (shown.refill) {
            SendMessageW(box, CB_RESETCONTENT, 0, 0);
            for (const std::string_view entry : shown.entries) addListEntry(box, entry);
        }
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(shown.position), 0);
        EnableWindow(box, shown.enabled ? TRUE : FALSE);
    }
}

void MainWindow::onListChosen(const dialogs::ListControl& bound, int position) {
    const session::WindowModel::Choice choice = m_model.chooseEntry(bound.list, position);
    if (choice == session::WindowModel::Choice::Dropped) return;
    refreshLists();
    if (choice == session::WindowModel::Choice::ModelChanged) m_converter.OnModelChanged(m_model.modelPosition());
}

void MainWindow::drawPorts() {
    if (!m_model.takePortBoxChange()) return;
    const auto drawing = m_model.drawing();
    HWND box = GetDlgItem(m_window, dialogs::ctl::kPortList);
    const session::PortBox& ports = m_model.portBox();
    SendMessageW(box, CB_RESETCONTENT, 0, 0);
    for (const session::PortEntry& entry : ports.entries) addListEntry(box, entry.label);
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(ports.chosen), 0);
    if (ports.chosen < 0) setWindowText(box, ports.text);
    setTip(box, ports.tip);
    setTip(FindWindowExW(box, nullptr, L"Edit", nullptr), ports.tip);
}

std::string MainWindow::portText() const { return windowText(GetDlgItem(m_window, dialogs::ctl::kPortList)); }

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

// The information line and the port list are narrower than what they show; their tooltips hold it whole.
// A label lets the pointer through to the window beneath unless it notifies, and the port list's text is
// its edit's, a child of its own that takes the pointer's messages.
void MainWindow::makeTips() {
    HWND line = GetDlgItem(m_window, dialogs::ctl::kInfoLine);
    SetWindowLongPtrW(line, GWL_STYLE, GetWindowLongPtrW(line, GWL_STYLE) | SS_NOTIFY);
    m_tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_window, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    if (m_tips == nullptr) return;
    HWND ports = GetDlgItem(m_window, dialogs::ctl::kPortList);
    for (HWND control : {line, ports, FindWindowExW(ports, nullptr, L"Edit", nullptr)}) {
        if (control == nullptr) continue;
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = m_window;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Several lines, each wrapped at a readable width.
    SendMessageW(m_tips, TTM_SETMAXTIPWIDTH, 0, 480);
}

void MainWindow::setTip(HWND control, std::string_view text) {
    if (m_tips == nullptr || control == nullptr) return;
    std::wstring wide = host::win32::widen(text);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = wide.data();
    SendMessageW(m_tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainWindow::setInfoTip(std::string_view text) { setTip(GetDlgItem(m_window, dialogs::ctl::kInfoLine), text); }

// The line's tooltip as the session's message policy has it: the line, then why, in English.
void MainWindow::exchangeEnded(const download::ExchangeEnd& ending) {
    std::string tip = session::infoLineTip(windowText(GetDlgItem(m_window, dialogs::ctl::kInfoLine)), ending,
                                           m_modbus.medianAnswerDelay());
    // A multi-line tip breaks its lines at CR LF.
    for (std::size_t at = tip.find('\n'); at != std::string::npos; at = tip.find('\n', at + 2)) tip.insert(at, "\r");
    setInfoTip(tip);
}

void MainWindow::placeInfoLine(bool besideBar) {
    const session::Rect place = session::infoLinePlace(m_infoLineRow, m_barRow, besideBar);
    MoveWindow(GetDlgItem(m_window, dialogs::ctl::kInfoLine), place.x, place.y, place.width, place.height, TRUE);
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
    showBox(m_window, session::boxLook(message, dialogs::text::kCaption));
}

}  // namespace winapp
