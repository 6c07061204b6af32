// The main window, CUSERDlg, as a Win32 dialog from the template its control table makes. It shows
// what the session reports and draws what the window model says; every rule of start-up, the lists and
// the port box lives in the session room (session/window_model.h), for the Qt window too.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <string_view>

#include "common/message.h"
#include "dialogs/list_controls.h"
#include "download/rtu_master.h"
#include "session/session.h"
#include "session/session_view.h"
#include "session/settings_store.h"
#include "session/window_model.h"
#include "winapp/converter_edits.h"
#include "winapp/get_exp_addr.h"
#include "winapp/shell_guide.h"
#include "winapp/window_owner_thread.h"

namespace winapp {

class MainWindow : public session::SessionView {
public:
    // `programFile`, when not empty, is opened once the window shows (a path on the command line). The
    // port list holds what `ports` lists; F1 finds and shows the user guide as `guide` answers.
    MainWindow(session::SettingsStore& store, std::string programFile,
               const session::PortSystem& ports = session::hostPortSystem(),
               const session::GuideSystem& guide = shellGuideSystem());
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Shows the window until the user closes it (its close box or Esc); the dialog's result.
    INT_PTR run(HINSTANCE instance);
    // The window without a message loop of its own, hidden until shown: the caller's loop drives it.
    // Null when Windows would not make it.
    HWND create(HINSTANCE instance);
    HWND window() const { return m_window; }
    const session::Session& session() const { return m_session; }
    const CGetExpAddr* expansionQuery() const { return m_expansionQuery.get(); }

    // What the session shows.
    void setInfoLine(std::string_view text) override;
    void showProgress(int percent) override;
    void hideProgress() override;
    void setCommandButtonsEnabled(bool enabled) override;
    bool confirmPowerCycle(std::string_view text) override;
    void showListing(std::string_view listing) override;
    void setPathText(std::string_view path) override;
    void setFileInfo(std::string_view text) override;
    void show(const common::Message& message) override;
    void exchangeEnded(const download::ExchangeEnd& ending) override;

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void onCommand(int id, int code);
    // Write and run: a port typed a moment ago counts even if its edit has not been left yet.
    void OnWriteProgram();
    void OnRunPlc();
    // Enter where no button has the focus: a port typed into the list is taken; nothing else happens.
    void onEnter();
    // Exactly one *.wpg file dropped anywhere on the window opens it; anything else is ignored.
    void onDropFiles(HDROP drop);
    // The open button: the system's open-file dialog; a chosen file goes to the session.
    void OnOpenFile();
    // Every option list as the model has it: entries, position, enabled.
    void refreshLists();
    void onListChosen(const dialogs::ListControl& control, int position);
    // The port list as the model has it.
    void drawPorts();
    std::string portText() const;
    // Esc, the close box and the window manager's close: while the link is open the window stays.
    void close();
    void setText(int id, std::string_view text);
    void placeInfoLine(bool besideBar);
    // The whole of the information line under the pointer, with what an ended exchange adds beneath it.
    void makeTips();
    void setTip(HWND control, std::string_view text);
    void setInfoTip(std::string_view text);

    WindowOwnerThread m_linkThread;  // where the link's notifications run: this window's messages
    download::RtuMaster m_modbus{m_linkThread};
    session::WindowModel m_model;
    session::Session& m_session = m_model.session();
    std::string m_programFile;
    HWND m_window = nullptr;
    bool m_modal = false;
    session::Rect m_infoLineRow;  // as the template places the information line and the bar
    session::Rect m_barRow;
    HWND m_tips = nullptr;  // the tooltips of the information line and the port list, owned by the window
    ConverterEdits m_converter;
    // F1 in the query window shows its box over that window.
    ExpansionQueryWindow m_expansionQuery{[this](common::MessageSink& boxes) { m_model.OnHelp(boxes); }};
};

}  // namespace winapp
