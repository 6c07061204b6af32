// The main window on Qt Widgets. It shows what the session reports and draws what the window model
// says; every rule of start-up, the lists, the port box, open, write, run and stop lives in the session
// room (session/window_model.h).
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

#include "app/desktop_guide.h"
#include "app/qt_owner_thread.h"
#include "common/message.h"
#include "dialogs/list_controls.h"
#include "download/rtu_master.h"
#include "session/session.h"
#include "session/session_view.h"
#include "session/settings_store.h"
#include "session/window_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace app {

class CGetExpAddr;
class ConverterControls;
class ModalDialogs;
class PortComboBox;

class CUSERDlg : public QDialog, public session::SessionView {
    Q_OBJECT
public:
    // Builds the controls and runs the window's start-up: the selections from `store`, the last
    // program file, the lists filled from the session, the ports `ports` lists. F1 finds and shows the
    // user guide as `guide` answers.
    CUSERDlg(session::SettingsStore& store, ModalDialogs& dialogs,
             const session::PortSystem& ports = session::hostPortSystem(),
             const session::GuideSystem& guide = desktopGuideSystem(), QWidget* parent = nullptr);
    ~CUSERDlg() override;

    // The control with this id (plain labels have none).
    QWidget* control(int id) const;
    session::Session& session() { return m_session; }
    // The query window the button opened last; none before.
    CGetExpAddr* expansionQuery() const { return m_expansionQuery.get(); }
    const session::Session& session() const { return m_session; }

    // The simulated PLC: its device heads the port list and is chosen, but is never saved as the
    // user's port; `powerCycle` switches it off and on, and runs whenever the power-cycle prompt is
    // answered while the link is on it.
    void useSimulatedPlc(const QString& device, std::function<void()> powerCycle);
    // Opens a program file as the open command does after its dialog.
    void openProgramFile(const QString& path);

    // What the session shows.
    void setInfoLine(std::string_view text) override;
    // The line's tooltip as the session's message policy has it: the line, then why, in English.
    void exchangeEnded(const download::ExchangeEnd& ending) override;
    void showProgress(int percent) override;
    void hideProgress() override;
    void setCommandButtonsEnabled(bool enabled) override;
    bool confirmPowerCycle(std::string_view text) override;
    void showListing(std::string_view listing) override;
    void setPathText(std::string_view path) override;
    void setFileInfo(std::string_view text) override;
    void show(const common::Message& message) override;
    using QDialog::show;

public Q_SLOTS:
    void OnOpenFile();
    void OnWriteProgram();
    void OnRunPlc();
    void OnStopOperation();
    // Opens a fresh expansion module address query window centred on this one; an open one is
    // discarded first, so there is at most one.
    void OnExpansionQuery();
    // F1 anywhere in the window: the user guide, or a box that says why it is not shown.
    void OnHelp();

    // Esc, the close box and the window manager's close all come here. While the link is open the
    // window stays and says so; the exchange goes on.
    void reject() override;
    // Ends the window whatever runs: the link is stopped first (Ctrl-C, SIGTERM).
    void endNow();

protected:
    // However the window ends, any exchange is stopped first: the port is let go, the view told.
    void done(int result) override;
    // Enter never ends the window: it presses the focused button, and does nothing elsewhere.
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void OnInitDialog();
    // Every option list as the model has it: entries, position, enabled.
    void refreshLists();
    void onListChosen(const dialogs::ListControl& control, int position);
    // The port box as the model has it.
    void drawPorts();
    QString portText() const;
    void placeInfoLine(bool barShown);

    QComboBox* list(int id) const;
    // The model the session holds, for the converter's profile and title.
    void showModel();

    ModalDialogs& m_dialogs;
    QtOwnerThread m_linkThread{this};  // where the link's notifications run: this window's event loop
    download::RtuMaster m_modbus{m_linkThread};
    session::WindowModel m_model;
    session::Session& m_session = m_model.session();

    QHash<int, QWidget*> m_controls;  // by id
    QLineEdit* m_pathEdit = nullptr;
    PortComboBox* m_portList = nullptr;
    QLabel* m_fileInfo = nullptr;
    QLabel* m_infoLine = nullptr;
    QPlainTextEdit* m_logBox = nullptr;
    QProgressBar* m_progress = nullptr;
    session::Rect m_infoLineRow;  // as the table places the information line and the bar
    session::Rect m_barRow;
    QPushButton* m_writeButton = nullptr;
    QPushButton* m_runButton = nullptr;
    ConverterControls* m_converter = nullptr;  // a child of the window
    std::unique_ptr<CGetExpAddr> m_expansionQuery;
    std::function<void()> m_simulatedPowerCycle;
};

}  // namespace app
