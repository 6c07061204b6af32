#include "winapp/get_exp_addr.h"

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "addrtools/messages.h"
#include "addrtools/module_kinds.h"
#include "dialogs/query_control_table.h"
#include "session/message_policy.h"
#include "session/window_model.h"
#include "winapp/dialog_fonts.h"
#include "winapp/dialog_template.h"
#include "winapp/message_box.h"
#include "winapp/window_text.h"

namespace winapp {

namespace {

// The greeting box waits a moment after the window shows. A window manager (wine's on X, a remote
// desktop's) gives the new window the keyboard a little later than Windows calls it active; a box shown
// before that hands the keyboard back to the main window as it closes, where Esc would end the program.
constexpr UINT_PTR kGreetingTimer = 1;
constexpr UINT kGreetingDelayMs = 300;

namespace query = dialogs::query;

// Marks the query window, so the keyboard filter finds its object from the window a key is for.
constexpr wchar_t kObjectProperty[] = L"plcburn.CGetExpAddr";

std::vector<std::uint8_t> queryTemplate() {
    const TemplateHead head{addrtools::kQueryWindowCaption, presentFamily(query::kFont), query::kFontPoints,
                            query::kDialogWidth, query::kDialogHeight};
    return buildDialogTemplate(head, query::kControls);
}

const query::SlotControlIds& idsOf(int slot) { return query::kSlotControlIds[static_cast<std::size_t>(slot)]; }

// What a list's notification is to the query: nothing yet, a choice, or a list that goes back to what
// the query holds.
enum class ListStep { None, Chosen, Restored };

// A list acts on the user's choice, not on the way to it. While it is dropped down, every arrow and
// every letter typed into it moves its selection and sends CBN_SELCHANGE: typing "2" twice toward
// 21号站 passes 20号站, which may be taken. The choice is made as the list closes by Enter or a click
// (CBN_CLOSEUP, after CBN_SELENDOK); closed by Esc, by F4 or by the focus going elsewhere
// (CBN_SELENDCANCEL first), it shows the query's entry again, as the Qt window's popup does. A closed
// list changes with each arrow key or wheel notch, and that is a choice, as for Windows' own lists and
// the Qt window's: a keyboard user who must pass a taken station opens the list (Alt+Down, F4) first.
// Windows sends CBN_SELCHANGE before or after CBN_CLOSEUP, so only an entry other than the query's
// counts, once.
ListStep listStep(HWND list, int code, int selected, int held) {
    switch (code) {
        case CBN_SELENDCANCEL: return ListStep::Restored;
        case CBN_SELCHANGE:
            if (SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != FALSE) return ListStep::None;
            [[fallthrough]];
        case CBN_CLOSEUP: return selected >= 0 && selected != held ? ListStep::Chosen : ListStep::None;
        default: return ListStep::None;
    }
}

// A letter typed into a dropped-down list moves its selection to the next entry that begins with it, and
// the list stays open for the choice: wine's list would close at the first letter, as if the entry had
// been clicked. Each letter steps on by itself, as in wine's list; Windows' own would also take letters
// typed in quick succession as one prefix.
constexpr UINT_PTR kTypedSearch = 1;

LRESULT CALLBACK typedSearch(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_CHAR && wParam >= L' ' && SendMessageW(list, CB_GETDROPPEDSTATE, 0, 0) != FALSE) {
        const wchar_t letter[2] = {static_cast<wchar_t>(wParam), L'\0'};
        const LRESULT from = SendMessageW(list, CB_GETCURSEL, 0, 0);
        const LRESULT next =
            SendMessageW(list, CB_FINDSTRING, static_cast<WPARAM>(from), reinterpret_cast<LPARAM>(letter));
        if (next != CB_ERR) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(next), 0);
        return 0;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(list, typedSearch, kTypedSearch);
    return DefSubclassProc(list, message, wParam, lParam);
}

// Sets a text only when it differs, so the edit being typed in keeps its cursor.
void showText(HWND item, std::string_view text) {
    if (windowText(item) != text) setWindowText(item, text);
}

}  // namespace

CGetExpAddr::CGetExpAddr(HWND owner, HelpRequest help) : m_query(*this), m_help(std::move(help)) {
    const std::vector<std::uint8_t> bytes = queryTemplate();
    CreateDialogIndirectParamW(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                               reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner, procedure,
                               reinterpret_cast<LPARAM>(this));
    if (m_window == nullptr) return;
    SetPropW(m_window, kObjectProperty, this);
    m_keyboardFilter = SetWindowsHookExW(WH_MSGFILTER, keyboardFilter, nullptr, GetCurrentThreadId());
    fillLists();
    showQuery();
}

CGetExpAddr::~CGetExpAddr() {
    if (m_keyboardFilter != nullptr) UnhookWindowsHookEx(m_keyboardFilter);
    if (m_window != nullptr) DestroyWindow(m_window);
}

INT_PTR CALLBACK CGetExpAddr::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<CGetExpAddr*>(lParam)->m_window = window;
    }
    auto* self = reinterpret_cast<CGetExpAddr*>(GetWindowLongPtrW(window, DWLP_USER));
    return self == nullptr ? FALSE : self->handle(message, wParam, lParam);
}

LRESULT CALLBACK CGetExpAddr::keyboardFilter(int code, WPARAM wParam, LPARAM lParam) {
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && message != nullptr && message->hwnd != nullptr) {
        HWND top = GetAncestor(message->hwnd, GA_ROOT);
        auto* self = static_cast<CGetExpAddr*>(GetPropW(top, kObjectProperty));
        if (self != nullptr && self->m_window == top && !self->m_routingKey) {
            self->m_routingKey = true;
            const BOOL handled = IsDialogMessageW(top, message);
            self->m_routingKey = false;
            if (handled) return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CGetExpAddr::handle(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_CLOSE: close(); return TRUE;
        // Answered here, not passed on to the owner as the default would: the box stands over this window.
        case WM_HELP:
            if (m_help) m_help(*this);
            return TRUE;
        case WM_TIMER:
            if (wParam != kGreetingTimer) return FALSE;
            KillTimer(m_window, kGreetingTimer);
            OnWindowShown();
            return TRUE;
        case WM_DESTROY:
            RemovePropW(m_window, kObjectProperty);
            m_window = nullptr;
            return FALSE;
        default: return FALSE;
    }
}

void CGetExpAddr::fillLists() {
    HWND models = GetDlgItem(m_window, query::kPlcModelListId);
    for (const addrtools::QueryPlcModel& model : addrtools::kQueryPlcModels) addListEntry(models, model.name);
    SetWindowSubclass(models, typedSearch, kTypedSearch, 0);
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot) {
        HWND stations = GetDlgItem(m_window, idsOf(slot).stationList);
        for (int position = 0; position < addrtools::kStationListSize; ++position)
            addListEntry(stations, addrtools::stationText(position));
        SetWindowSubclass(stations, typedSearch, kTypedSearch, 0);
    }
}

void CGetExpAddr::onCommand(int id, int code) {
    if (id == IDCANCEL) {
        close();
        return;
    }
    if (m_refreshing || !forward(id, code)) return;
    // Whether the query took the event or refused it, every control shows its state again, so none
    // stays out of step (a refused text goes back to what the query holds).
    if (m_window != nullptr) showQuery();
}

bool CGetExpAddr::forward(int id, int code) {
    HWND control = GetDlgItem(m_window, id);
    const auto selected = [control] { return static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0)); };
    if (id == query::kPlcModelListId) {
        const int model = selected();
        const ListStep step = listStep(control, code, model, m_query.plcModel());
        if (step == ListStep::Chosen) m_query.OnPlcModelChanged(model);
        return step != ListStep::None;
    }
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot) {
        const query::SlotControlIds& ids = idsOf(slot);
        if (id == ids.stationList) {
            const int station = selected();
            const ListStep step = listStep(control, code, station, m_query.slot(slot).station);
            if (step == ListStep::Chosen) m_query.OnStationChanged(slot, station);
            return step != ListStep::None;
        }
        if (id == ids.moduleAddress && code == EN_CHANGE)
            m_query.OnModuleAddressChanged(slot, windowText(control));
        else if (id == ids.channelBox && code == BN_CLICKED)
            m_query.OnChannelBoxClicked(slot, IsDlgButtonChecked(m_window, id) == BST_CHECKED);
        else
            continue;
        return true;
    }
    return false;
}

void CGetExpAddr::close() { ShowWindow(m_window, SW_HIDE); }

void CGetExpAddr::openOver(HWND main) {
    RECT frame{};
    GetWindowRect(main, &frame);
    // Kept on the work area of the main window's monitor, else on the desktop as a whole.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const session::Rect screen =
        GetMonitorInfoW(MonitorFromWindow(main, MONITOR_DEFAULTTONEAREST), &monitor) != 0
            ? session::Rect{monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right - monitor.rcWork.left,
                            monitor.rcWork.bottom - monitor.rcWork.top}
            : session::Rect{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const session::Rect place =
        session::queryWindowPlace({frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top},
                                  query::kOpenedWidth, query::kOpenedHeight, screen);
    SetWindowPos(m_window, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_window, SW_SHOW);
    SetTimer(m_window, kGreetingTimer, kGreetingDelayMs, nullptr);
}

void CGetExpAddr::OnWindowShown() { m_query.OnWindowShown(); }

void CGetExpAddr::showQuery() {
    m_refreshing = true;
    SendDlgItemMessageW(m_window, query::kPlcModelListId, CB_SETCURSEL, static_cast<WPARAM>(m_query.plcModel()), 0);
    showText(GetDlgItem(m_window, query::kExpansionStartId), m_query.expansionStartText());
    for (int slot = 0; slot < addrtools::kSlotCount; ++slot) showSlot(slot);
    m_refreshing = false;
}

void CGetExpAddr::showSlot(int slot) {
    const addrtools::QuerySlot& shown = m_query.slot(slot);
    const query::SlotControlIds& ids = idsOf(slot);
    HWND stations = GetDlgItem(m_window, ids.stationList);
    SendMessageW(stations, CB_SETCURSEL, static_cast<WPARAM>(shown.station), 0);
    EnableWindow(stations, shown.stationListEnabled ? TRUE : FALSE);
    HWND moduleAddress = GetDlgItem(m_window, ids.moduleAddress);
    showText(moduleAddress, shown.moduleAddress);
    EnableWindow(moduleAddress, shown.moduleAddressEnabled ? TRUE : FALSE);
    showText(GetDlgItem(m_window, ids.plcAddress), shown.plcAddress);
    showText(GetDlgItem(m_window, ids.description), shown.description);
    HWND box = GetDlgItem(m_window, ids.channelBox);
    CheckDlgButton(m_window, ids.channelBox, shown.eightChannels ? BST_CHECKED : BST_UNCHECKED);
    showText(box, addrtools::channelBoxText(shown));
    ShowWindow(box, shown.channelBoxVisible ? SW_SHOWNA : SW_HIDE);
}

void CGetExpAddr::show(const common::Message& message) {
    ++m_messageDepth;
    showBox(m_window, session::boxLook(message, addrtools::kQueryWindowCaption));
    --m_messageDepth;
}

void ExpansionQueryWindow::open(HWND main) {
    if (m_window != nullptr && m_window->showingMessage()) return;
    m_window.reset();
    m_window = std::make_unique<CGetExpAddr>(main, m_help);
    if (m_window->window() != nullptr) m_window->openOver(main);
}

}  // namespace winapp
