#include "app/user_dlg.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QShortcut>
#include <QTextDocument>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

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

// The program file a drag carries, as the model's drop rule sees it.
std::optional<std::string> programFileOf(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return std::nullopt;
    std::vector<std::string> paths;
    // Something that is no local file names no path here.
    for (const QUrl& url : data->urls()) paths.push_back(url.isLocalFile() ? utf8(url.toLocalFile()) : std::string());
    return session::droppedProgramFile(paths);
}

session::Rect rectOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }
QRect qRect(const session::Rect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

}  // namespace

CUSERDlg::CUSERDlg(session::SettingsStore& store, ModalDialogs& dialogs, const session::PortSystem& ports,
                   const session::GuideSystem& guide, QWidget* parent)
    : QDialog(parent, kFixedDialogWithCloseBox),
      m_dialogs(dialogs),
      m_model(m_modbus, *this, *this, store, guide, ports) {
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
    m_infoLineRow = rectOf(m_infoLine->geometry());
    m_barRow = rectOf(m_progress->geometry());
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
    // A shortcut of the window, so F1 works whichever control has the keyboard.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &CUSERDlg::OnHelp);

    connect(m_pathEdit, &QLineEdit::textChanged, this,
            [this](const QString& path) { m_session.setPathText(utf8(path)); });
    for (const dialogs::ListControl& bound : dialogs::kListControls)
        connect(list(bound.id), &QComboBox::currentIndexChanged, this,
                [this, &bound](int position) { onListChosen(bound, position); });

    m_converter = new ConverterControls(m_controls, this);

    connect(m_portList, &QComboBox::currentIndexChanged, this, [this](int entry) {
        m_model.portChosen(entry);
        drawPorts();
    });
    connect(m_portList->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        m_model.portTextTaken(utf8(portText()));
        drawPorts();
    });
    connect(m_portList, &PortComboBox::aboutToShowPopup, this, [this] {
        m_model.portListDropping(utf8(portText()));
        drawPorts();
    });
}

// The model runs the session's start-up and restores the kept port; the window then draws it all.
void CUSERDlg::OnInitDialog() {
    m_model.startUp();
    drawPorts();
    refreshLists();
    showModel();
    hideProgress();
}

QWidget* CUSERDlg::control(int id) const { return m_controls.value(id, nullptr); }

QComboBox* CUSERDlg::list(int id) const { return static_cast<QComboBox*>(control(id)); }

void CUSERDlg::refreshLists() {
    const auto drawing = m_model.drawing();
    for (const dialogs::ListControl& bound : dialogs::kListControls) {
        QComboBox* box = list(bound.id);
        const session::ListShown shown = m_model.showList(bound.list);
        if (shown.refill) {
            QStringList texts;
            texts.reserve(static_cast<qsizetype>(shown.entries.size()));
            for (const std::string_view entry : shown.entries) texts.append(qt(entry));
            box->clear();
            box->addItems(texts);
        }
        box->setCurrentIndex(shown.position);
        box->setEnabled(shown.enabled);
    }
}

void CUSERDlg::onListChosen(const dialogs::ListControl& bound, int position) {
    const session::WindowModel::Choice choice = m_model.chooseEntry(bound.list, position);
    if (choice == session::WindowModel::Choice::Dropped) return;
    refreshLists();
    if (choice == session::WindowModel::Choice::ModelChanged) showModel();
}

void CUSERDlg::showModel() { m_converter->OnModelChanged(m_model.modelPosition()); }

QString CUSERDlg::portText() const { return m_portList->currentText(); }

void CUSERDlg::drawPorts() {
    const auto drawing = m_model.drawing();
    const session::PortBox& box = m_model.portBox();
    if (m_model.takePortBoxChange()) {
        m_portList->clear();
        for (const session::PortEntry& entry : box.entries) m_portList->addItem(qt(entry.label));
        m_portList->setCurrentIndex(box.chosen);
        if (box.chosen < 0) m_portList->setEditText(qt(box.text));
    }
    m_portList->setToolTip(qt(box.tip));
}

void CUSERDlg::useSimulatedPlc(const QString& device, std::function<void()> powerCycle) {
    m_simulatedPowerCycle = std::move(powerCycle);
    m_model.useSimulatedPlc(utf8(device));
    drawPorts();
}

void CUSERDlg::OnOpenFile() {
    const QString path = m_dialogs.chooseProgramFile(this);
    if (path.isEmpty()) return;
    openProgramFile(path);
}

void CUSERDlg::openProgramFile(const QString& path) { m_session.OnOpenFile(utf8(path)); }

void CUSERDlg::OnWriteProgram() {
    m_model.OnWriteProgram(utf8(portText()));
    drawPorts();
}

void CUSERDlg::OnRunPlc() {
    m_model.OnRunPlc(utf8(portText()));
    drawPorts();
}

void CUSERDlg::OnStopOperation() { m_session.OnStopOperation(); }

void CUSERDlg::OnExpansionQuery() {
    m_expansionQuery.reset();
    m_expansionQuery = std::make_unique<CGetExpAddr>(m_dialogs, this);
    // F1 there shows its box over the query window, where the user is.
    connect(m_expansionQuery.get(), &CGetExpAddr::helpRequested, this,
            [this] { m_model.OnHelp(m_expansionQuery->boxes()); });
    const QScreen* shownOn = screen();
    const session::Rect place =
        session::queryWindowPlace(rectOf(frameGeometry()), dialogs::query::kOpenedWidth, dialogs::query::kOpenedHeight,
                                  rectOf(shownOn != nullptr ? shownOn->availableGeometry() : frameGeometry()));
    // The size counts the frame, which the window system knows once the window is shown.
    m_expansionQuery->show();
    const QSize frame = m_expansionQuery->frameGeometry().size() - m_expansionQuery->size();
    m_expansionQuery->resize(QSize(place.width, place.height) - frame);
    m_expansionQuery->move(place.x, place.y);
    m_expansionQuery->OnWindowShown();
}

void CUSERDlg::OnHelp() { m_model.OnHelp(*this); }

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
    if (programFileOf(event->mimeData())) event->acceptProposedAction();
}

void CUSERDlg::dropEvent(QDropEvent* event) {
    const std::optional<std::string> path = programFileOf(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    m_session.OnOpenFile(*path);
}

void CUSERDlg::setInfoLine(std::string_view text) {
    // Beside the progress bar the line is narrow; the whole text stays at hand under the pointer.
    m_infoLine->setText(qt(text));
    m_infoLine->setToolTip(m_infoLine->text());
}

void CUSERDlg::exchangeEnded(const download::ExchangeEnd& ending) {
    m_infoLine->setToolTip(qt(session::infoLineTip(utf8(m_infoLine->text()), ending, m_modbus.medianAnswerDelay())));
}

void CUSERDlg::placeInfoLine(bool barShown) {
    m_infoLine->setGeometry(qRect(session::infoLinePlace(m_infoLineRow, m_barRow, barShown)));
}

void CUSERDlg::showProgress(int percent) {
    m_progress->setValue(percent);
    placeInfoLine(true);
    m_progress->show();
}

void CUSERDlg::hideProgress() {
    m_progress->hide();
    placeInfoLine(false);
}

void CUSERDlg::setCommandButtonsEnabled(bool enabled) {
    m_writeButton->setEnabled(enabled);
    m_runButton->setEnabled(enabled);
}

bool CUSERDlg::confirmPowerCycle(std::string_view text) {
    const bool confirmed = m_dialogs.confirmPowerCycle(windowTitle(), qt(text), this);
    // Nobody can pull the simulated PLC's plug: the answer does what the user would do to a real one,
    // so its loader comes up whatever it ran before (a program after 运行PLC, half a download).
    if (confirmed && m_simulatedPowerCycle && !m_model.simulatedPort().empty() &&
        m_session.linkPort() == m_model.simulatedPort())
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
