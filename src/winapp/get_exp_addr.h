// The expansion module address query window, CGetExpAddr, as a modeless Win32 dialog from the
// template of its control table. It binds its controls to addrtools::ExpansionQuery, where every rule
// lives: the user's own notifications go to the query, and afterwards every control shows what the
// query holds. The main window keeps at most one (ExpansionQueryWindow below).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "addrtools/expansion_query.h"
#include "common/message.h"

namespace winapp {

// F1 in the query window, which the main window answers, as it owns the guide's rule: `boxes` puts a box
// over the query window.
using HelpRequest = std::function<void(common::MessageSink& boxes)>;

class CGetExpAddr : private common::MessageSink {
public:
    // The window, hidden, owned by `owner`, its controls showing the query as it opens; F1 there calls
    // `help`. Its window is null when Windows would not make it.
    CGetExpAddr(HWND owner, HelpRequest help);
    ~CGetExpAddr() override;
    CGetExpAddr(const CGetExpAddr&) = delete;
    CGetExpAddr& operator=(const CGetExpAddr&) = delete;

    // Gives the window its opening size, centred on `main`'s frame, shows it and, a moment later, runs
    // OnWindowShown.
    void openOver(HWND main);
    // Asks the user to choose the PLC model first and the stations next.
    void OnWindowShown();

    HWND window() const { return m_window; }
    const addrtools::ExpansionQuery& query() const { return m_query; }
    // True while one of the window's message boxes is up.
    bool showingMessage() const { return m_messageDepth > 0; }

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The main window runs in DialogBox's modal loop, which hands keys to IsDialogMessage for its own
    // dialog only; this filter hands the ones meant for this window to IsDialogMessage for it.
    static LRESULT CALLBACK keyboardFilter(int code, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void fillLists();
    void onCommand(int id, int code);
    // A user's event of one of the query's controls goes to the query (a list's only once it is chosen);
    // true when the controls are to show the query again, false for any other notification.
    bool forward(int id, int code);
    // Esc and the close box: the window hides; the main window's button discards it.
    void close();
    // Every control as the query has it. The window's own changes must not come back as the user's.
    void showQuery();
    void showSlot(int slot);
    // The query's boxes, over this window.
    void show(const common::Message& message) override;

    addrtools::ExpansionQuery m_query;
    HelpRequest m_help;
    HWND m_window = nullptr;
    HHOOK m_keyboardFilter = nullptr;
    bool m_refreshing = false;
    bool m_routingKey = false;  // IsDialogMessage asks the filter again for the key it is handed
    int m_messageDepth = 0;
};

// The main window's one query window: each press of its button discards the one there is and opens
// a fresh one, as the Qt window does.
class ExpansionQueryWindow {
public:
    explicit ExpansionQueryWindow(HelpRequest help) : m_help(std::move(help)) {}

    // The button was pressed on `main`. While the present window shows a box (the main window stays
    // usable meanwhile), the press is ignored: the box's own loop runs inside that window.
    void open(HWND main);
    // The query window, if one was opened.
    const CGetExpAddr* get() const { return m_window.get(); }

private:
    HelpRequest m_help;
    std::unique_ptr<CGetExpAddr> m_window;
};

}  // namespace winapp
