#include "app/user_dlg.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QUrl>

#include "app/app_icon.h"
#include "app/control_factory.h"
#include "app/converter_controls.h"
#include "app/dialog_units.h"
#include "app/get_exp_addr.h"
#include "app/modal_dialogs.h"
#include "app/port_list.h"
#include "app/qt_text.h"
#include "dialogs/control_table.h"
#include "dialogs/messages.h"
#include "dialogs/query_control_table.h"
#include "session/message_policy.h"

namespace app {

namespace {

// The program file a drag carries: exactly one local *.wpg file.
QString programFileOf(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().compare(qt(dialogs::text::kProgramFileSuffix), Qt::CaseInsensitive) != 0) return {};
    return path;
}

}  // namespace

CUSERDlg::CUSERDlg(session::SettingsStore& store, ModalDialogs& dialogs, QWidget* parent)
    : QDialog(parent, kFixedDialogWithCloseBox), m_dialogs(dialogs), m_session(m_modbus, *this, *this, store) {
    setWindowTitle(qt(dialogs::text::kCaption));
    setWindowIcon(appIcon());
    setFont(dialogFont(dialogs::kDialogFont));
    setAcceptDrops(true);
    buildControls();
    connectControls();
    OnInitDialog();
}

// The link closes its port as it goes (PlcLink's destructor), before the master it talks through.
CUSERDlg::~CUSERDlg() = default;

void CUSERDlg::buildControls() {
    const DialogUnits units = DialogUnits::of(font());
    setFixedSize(units.x(dialogs::kDialogWidth), units.y(dialogs::kDialogHeight));
    m_controls = buildFromTable(dialogs::kControls, *this, units);
    // A file dropped anywhere on the window opens it, so no control takes drops of its own.
    for (QWidget* widget : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) widget->setAcceptDrops(false);
    m_pathEdit = static_cast<QLineEdit*>(control(dialogs::ctl::kPathEdit));
    m_portList = static_cast<PortComboBox*>(control(dialogs::ctl::kPortList));
    m_fileInfo = static_cast<QLabel*>(control(dialogs::ctl::kFileInfo));
    m_infoLine = static_cast<QLabel*>(control(dialogs::ctl::kInfoLine));
    m_logBox = static_cast<QPlainTextEdit*>(control(dialogs::ctl::kLogBox));
    m_logBox->viewport()->setAcceptDrops(false);
    m_progress = static_cast<QProgressBar*>(control(dialogs::ctl::kProgressBar));
    // The information line has its table's width beside the bar; while the bar is hidden it reaches to
    // the bar's right edge, so that the longer texts (a failure, the power-cycle advice) show whole.
    m_infoLineBesideBar = m_infoLine->geometry();
    m_infoLineAlone = m_infoLineBesideBar;
    m_infoLineAlone.setRight(m_progress->geometry().right());
    m_writeButton = static_cast<QPushButton*>(control(dialogs::ctl::kWriteButton));
    m_runButton = static_cast<QPushButton*>(control(dialogs::ctl::kRunButton));
}

void CUSERDlg::connectControls() {
    const auto button = [this](int id) { return static_cast<QPushButton*>(control(id)); };
    connect(button(dialogs::ctl::kOpenButton), &QPushButton::clicked, this, &CUSERDlg::OnOpenFile);
    connect(m_writeButton, &QPushButton::clicked, this, &CUSERDlg::OnWriteProgram);
    connect(m_runButton, &QPushButton::clicked, this, &CUSERDlg::OnRunPlc);
    connect(button(dialogs::ctl::kStopButton), &QPushButton::clicked, this, &CUSERDlg::OnStopOperation);
    connect(button(dialogs::ctl::kExpansionButton), &QPushButton::clicked, this, &CUSERDlg::OnExpansionQuery);

    connect(m_pathEdit, &QLineEdit::textChanged, this,
            [this](const QString& path) { m_session.setPathText(utf8(path)); });
    for (const dialogs::ListControl& bound : dialogs::kListControls)
        connect(list(bound.id), &QComboBox::currentIndexChanged, this,
                [this, &bound](int position) { onListChosen(bound, position); });

    m_converter = new ConverterControls(m_controls, this);

    connect(m_portList, &QComboBox::currentIndexChanged, this, &CUSERDlg::pushPort);
    connect(m_portList->lineEdit(), &QLineEdit::editingFinished, this, &CUSERDlg::pushPort);
    connect(m_portList, &PortComboBox::aboutToShowPopup, this, [this] {
        refreshPorts();
        pushPort();  // a port plugged in before the chosen one moves its position
    });
}

// The session reads the settings, restores the last file and applies the model rule; the window then
// shows every list as the session has it.
void CUSERDlg::OnInitDialog() {
    m_session.startUp();
    refreshPorts();
    {
        // The device kept in the settings finds its adapter again when ports have come and gone; without
        // one, the position chooses, as it always did.
        const QSignalBlocker block(m_portList);
        const QString stored = qt(m_session.selections().comPort);
        const int position = m_session.position({session::ListId::ComPort});
        const int byDevice = stored.isEmpty() ? -1 : m_portList->findData(stored);
        if (byDevice >= 0)
            m_portList->setCurrentIndex(byDevice);
        else if (!stored.isEmpty() && storedDeviceStillThere(stored))
            m_portList->setEditText(stored);
        else if (!stored.isEmpty())
            m_portList->showMissing(stored);
        else
            m_portList->setCurrentIndex(position < m_portList->count() ? position : -1);
    }
    m_pushedPort = m_portList->device();
    if (m_portList->showsMissing()) {
        // Nothing is opened in its place, but it stays the saved choice until the user makes another.
        m_pushedPosition = m_portList->position();
        m_portList->setToolTip(m_portList->currentText());
        m_session.usePortForThisRun({});
    } else {
        m_pushedPosition = m_session.position({session::ListId::ComPort});
        m_portList->setToolTip(m_pushedPort);
        m_session.setPortDevice(utf8(m_pushedPort));
    }
    refreshLists();
    showModel();
    hideProgress();
}

QWidget* CUSERDlg::control(int id) const { return m_controls.value(id, nullptr); }

QComboBox* CUSERDlg::list(int id) const { return static_cast<QComboBox*>(control(id)); }

void CUSERDlg::refreshLists() {
    for (std::size_t i = 0; i < dialogs::kListControls.size(); ++i) {
        const dialogs::ListControl& bound = dialogs::kListControls[i];
        QComboBox* box = list(bound.id);
        // Only what the user does is a choice: the window's own changes must not come back as one.
        const QSignalBlocker block(box);
        const std::span<const std::string_view> entries = m_session.entries(bound.list);
        if (m_filled[i].data() != entries.data() || m_filled[i].size() != entries.size()) {
            QStringList texts;
            texts.reserve(static_cast<qsizetype>(entries.size()));
            for (const std::string_view entry : entries) texts.append(qt(entry));
            box->clear();
            box->addItems(texts);
            m_filled[i] = entries;
        }
        box->setCurrentIndex(m_session.position(bound.list));
        box->setEnabled(m_session.enabled(bound.list));
    }
}

void CUSERDlg::onListChosen(const dialogs::ListControl& bound, int position) {
    m_session.select(bound.list, position);
    refreshLists();
    if (bound.list.list == session::ListId::Model) showModel();
}

void CUSERDlg::showModel() { m_converter->OnModelChanged(m_session.position({session::ListId::Model})); }

void CUSERDlg::refreshPorts() {
    m_portList->setEntries(portEntries(m_simulatedPort.isEmpty() ? QStringList() : QStringList{m_simulatedPort}));
}

void CUSERDlg::pushPort() {
    const QString device = m_portList->device();
    const int position = m_portList->position();
    if (device == m_pushedPort && position == m_pushedPosition) return;
    m_pushedPort = device;
    m_pushedPosition = position;
    m_portList->setToolTip(device);  // the list is narrower than most device paths
    // The simulated PLC's terminal lives as long as this window: saved, it would name whatever
    // terminal takes its number next time.
    if (!m_simulatedPort.isEmpty() && device == m_simulatedPort) {
        m_session.usePortForThisRun(utf8(device));
        return;
    }
    // The saved position counts the system's ports only, as a start without the simulated PLC lists them.
    const int systemPosition = !m_simulatedPort.isEmpty() && position > 0 ? position - 1 : position;
    m_session.selectPort(systemPosition, utf8(device));
}

void CUSERDlg::useSimulatedPlc(const QString& device, std::function<void()> powerCycle) {
    m_simulatedPort = device;
    m_simulatedPowerCycle = std::move(powerCycle);
    refreshPorts();
    m_portList->setCurrentIndex(0);
    pushPort();
}

void CUSERDlg::OnOpenFile() {
    const QString path = m_dialogs.chooseProgramFile(this);
    if (path.isEmpty()) return;
    openProgramFile(path);
}

void CUSERDlg::openProgramFile(const QString& path) { m_session.OnOpenFile(utf8(path)); }

// A port typed a moment ago counts even if its edit has not been left yet.
void CUSERDlg::OnWriteProgram() {
    pushPort();
    m_session.OnWriteProgram();
}

void CUSERDlg::OnRunPlc() {
    pushPort();
    m_session.OnRunPlc();
}

void CUSERDlg::OnStopOperation() { m_session.OnStopOperation(); }

void CUSERDlg::OnExpansionQuery() {
    m_expansionQuery.reset();
    m_expansionQuery = std::make_unique<CGetExpAddr>(m_dialogs, this);
    const QRect main = frameGeometry();
    // The frame's right and bottom edges, as a window rectangle counts them.
    const int right = main.x() + main.width();
    const int bottom = main.y() + main.height();
    // The size counts the frame, which the window system knows once the window is shown.
    m_expansionQuery->show();
    const QSize frame = m_expansionQuery->frameGeometry().size() - m_expansionQuery->size();
    m_expansionQuery->resize(QSize(dialogs::query::kOpenedWidth, dialogs::query::kOpenedHeight) - frame);
    m_expansionQuery->move((main.x() + right - dialogs::query::kOpenedWidth) / 2,
                           (main.y() + bottom - dialogs::query::kOpenedHeight) / 2);
    m_expansionQuery->OnWindowShown();
}

void CUSERDlg::done(int result) {
    m_session.OnStopOperation();
    QDialog::done(result);
}

// QDialog's own close event rejects, and keeps the window when it is still shown afterwards.
void CUSERDlg::reject() {
    if (m_session.mayClose()) QDialog::reject();
}

// Past the question mayClose() asks: done() stops whatever runs.
void CUSERDlg::endNow() { QDialog::reject(); }

// Enter is the dialog's key only where no control takes it: no button is a default button, so nothing
// in the path edit, a converter edit or a list starts a download or ends the window. A focused button
// does not take Enter itself unless it is an auto-default one, which none is; the window presses it.
void CUSERDlg::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier ||
                       (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr && button->isEnabled())
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CUSERDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!programFileOf(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CUSERDlg::dropEvent(QDropEvent* event) {
    const QString path = programFileOf(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    openProgramFile(path);
}

void CUSERDlg::setInfoLine(std::string_view text) {
    // Beside the progress bar the line is narrow; the whole text stays at hand under the pointer.
    m_infoLine->setText(qt(text));
    m_infoLine->setToolTip(m_infoLine->text());
}

void CUSERDlg::exchangeEnded(const download::ExchangeEnd& ending) {
    m_infoLine->setToolTip(qt(session::infoLineTip(utf8(m_infoLine->text()), ending, m_modbus.medianAnswerDelay())));
}

void CUSERDlg::showProgress(int percent) {
    m_progress->setValue(percent);
    m_infoLine->setGeometry(m_infoLineBesideBar);
    m_progress->show();
}

void CUSERDlg::hideProgress() {
    m_progress->hide();
    m_infoLine->setGeometry(m_infoLineAlone);
}

void CUSERDlg::setCommandButtonsEnabled(bool enabled) {
    m_writeButton->setEnabled(enabled);
    m_runButton->setEnabled(enabled);
}

bool CUSERDlg::confirmPowerCycle(std::string_view text) {
    const bool confirmed = m_dialogs.confirmPowerCycle(windowTitle(), qt(text), this);
    // Nobody can pull the simulated PLC's plug: the answer does what the user would do to a real one,
    // so its loader comes up whatever it ran before (a program after 运行PLC, half a download).
    if (confirmed && m_simulatedPowerCycle && !m_simulatedPort.isEmpty() &&
        m_session.linkPort() == utf8(m_simulatedPort))
        m_simulatedPowerCycle();
    return confirmed;
}

void CUSERDlg::show(const common::Message& message) {
    const session::BoxLook box = session::boxLook(message, utf8(windowTitle()));
    m_dialogs.showMessage(qt(box.caption), qt(box.text), box.ownedByWindow ? this : nullptr, qt(box.detail));
}

// Straight into the document: the edit's own setPlainText also re-formats the whole text once more,
// which costs half again as much for a listing of 60,000 lines.
void CUSERDlg::showListing(std::string_view listing) {
    m_logBox->document()->setPlainText(qt(listing));
    m_logBox->moveCursor(QTextCursor::Start);
}

void CUSERDlg::setPathText(std::string_view path) {
    m_pathEdit->setText(qt(path));
    m_pathEdit->setCursorPosition(0);
}

void CUSERDlg::setFileInfo(std::string_view text) { m_fileInfo->setText(qt(text)); }

}  // namespace app
