#include "winapp/main_window.h"

#include <commctrl.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "dialogs/control_table.h"
#include "dialogs/messages.h"
#include "host/settings_folder.h"
#include "host/win32/text.h"
#include "settings/system_settings.h"
#include "winapp/dialog_fonts.h"
#include "winapp/dialog_template.h"
#include "winapp/resources.h"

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
    INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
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

}  // namespace

MainWindow::MainWindow(session::SettingsStore& store, std::string programFile)
    : m_session(m_modbus, *this, *this, store), m_programFile(std::move(programFile)) {}

MainWindow::~MainWindow() {
    if (m_session.link().linkOpen()) m_session.OnStopOperation();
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
        case kRunPostedTasks: m_linkThread.runPosted(); return TRUE;
        case kOpenProgramFile: m_session.OnOpenFile(m_programFile); return TRUE;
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
    m_session.startUp();
    refreshLists();
    hideProgress();
    if (!m_programFile.empty()) PostMessageW(m_window, kOpenProgramFile, 0, 0);
}

void MainWindow::onCommand(int id, int code) {
    if (id == IDCANCEL) {
        close();
        return;
    }
    if (code == EN_CHANGE && id == dialogs::ctl::kPathEdit) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(GetDlgItem(m_window, id))) + 1, L'\0');
        text.resize(
            static_cast<std::size_t>(GetDlgItemTextW(m_window, id, text.data(), static_cast<int>(text.size()))));
        m_session.setPathText(host::win32::narrow(text));
        return;
    }
    const dialogs::ListControl* bound = boundList(id);
    if (code == CBN_SELCHANGE && bound != nullptr && !m_refreshing)
        onListChosen(*bound, static_cast<int>(SendDlgItemMessageW(m_window, id, CB_GETCURSEL, 0, 0)));
}

void MainWindow::refreshLists() {
    m_refreshing = true;
    for (std::size_t i = 0; i < dialogs::kListControls.size(); ++i) {
        const dialogs::ListControl& bound = dialogs::kListControls[i];
        HWND box = GetDlgItem(m_window, bound.id);
        const std::span<const std::string_view> entries = m_session.entries(bound.list);
        if (m_filled[i].data() != entries.data() || m_filled[i].size() != entries.size()) {
            SendMessageW(box, CB_RESETCONTENT, 0, 0);
            for (const std::string_view entry : entries) {
                const std::wstring text = host::win32::widen(entry);
                SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            }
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
}

void MainWindow::close() {
    if (!m_session.mayClose()) return;
    if (m_modal)
        EndDialog(m_window, IDCANCEL);
    else
        DestroyWindow(m_window);
}

void MainWindow::setText(int id, std::string_view text) {
    SetDlgItemTextW(m_window, id, host::win32::widen(text).c_str());
}

void MainWindow::setInfoLine(std::string_view text) { setText(dialogs::ctl::kInfoLine, text); }

void MainWindow::showProgress(int percent) {
    HWND bar = GetDlgItem(m_window, dialogs::ctl::kProgressBar);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    ShowWindow(bar, SW_SHOWNA);
}

void MainWindow::hideProgress() { ShowWindow(GetDlgItem(m_window, dialogs::ctl::kProgressBar), SW_HIDE); }

void MainWindow::setCommandButtonsEnabled(bool enabled) {
    EnableWindow(GetDlgItem(m_window, dialogs::ctl::kWriteButton), enabled ? TRUE : FALSE);
    EnableWindow(GetDlgItem(m_window, dialogs::ctl::kRunButton), enabled ? TRUE : FALSE);
}

bool MainWindow::confirmPowerCycle(std::string_view text) {
    const std::wstring caption = host::win32::widen(dialogs::text::kCaption);
    return MessageBoxW(m_window, host::win32::widen(text).c_str(), caption.c_str(), MB_OKCANCEL) == IDOK;
}

void MainWindow::showListing(std::string_view listing) { setText(dialogs::ctl::kLogBox, listing); }

void MainWindow::setPathText(std::string_view path) { setText(dialogs::ctl::kPathEdit, path); }

void MainWindow::setFileInfo(std::string_view text) { setText(dialogs::ctl::kFileInfo, text); }

void MainWindow::show(const common::Message& message) {
    const std::wstring caption =
        host::win32::widen(message.caption.empty() ? dialogs::text::kCaption : message.caption);
    HWND owner = message.owner == common::MessageOwner::Application ? m_window : nullptr;
    MessageBoxW(owner, host::win32::widen(message.text).c_str(), caption.c_str(), MB_OK);
}

std::unique_ptr<session::SettingsFile> defaultSettingsFile() {
    const std::string folder = host::settingsFolder();
    // The folder may not be there before the first start.
    host::makeSettingsFolder(folder);
    return std::make_unique<session::SettingsFile>(folder, std::string(settings::kSettingsFileName),
                                                   session::SettingsFile::Access::ReadWrite);
}

}  // namespace winapp
