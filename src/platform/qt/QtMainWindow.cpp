/*
 * Builds the main window in two stages, then routes commands, texts and desktop events through it.
 * The constructor makes the view, the menu and the shortcuts; the Create methods add the toolbar,
 * the status bar and the record panel when the caller asks. Before that, and for an ID without a
 * matching control, the field and pane getters give null, empty or zero and the setters do
 * nothing. Actions are kept by command ID in one map, so a menu entry and a toolbar button share
 * one state. Until SetCommands is called, a triggered command runs nothing.
 */
#include "platform/qt/QtMainWindow.h"

#include <utility>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include "platform/CommandTable.h"
#include "platform/FrameworkIds.h"
#include "platform/ResourceModule.h"
#include "platform/qt/QtFileDialogs.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtIcons.h"
#include "platform/qt/QtKeyLocks.h"
#include "platform/qt/QtPanelReadouts.h"
#include "platform/qt/QtProgramFont.h"
#include "platform/qt/QtScreenFit.h"
#include "platform/qt/QtSpin.h"
#include "platform/qt/QtViewWindow.h"

namespace mirelo {

namespace {

QString Text(const std::string& str) {
    return QString::fromStdString(str);
}

const CResourceModule& Resources() {
    return AfxGetResourceModule();
}

// The lock indicators, which show their texts only while the lock is on; the program's other
// panes are readouts.
bool IsLockPane(int nPane) {
    return nPane == ID_INDICATOR_CAPS || nPane == ID_INDICATOR_NUM || nPane == ID_INDICATOR_SCRL;
}

// The filter's name as shown, and its pattern, which matches .wav in any letter case.
const char* const kWavFilter = "Windows Files (*.wav) (*.[wW][aA][vV])";

// The second filter of File Open: every file the editor reads, through the sound-file library
// too, each extension in any letter case.
QString SoundFilesFilter() {
    const char* const apszExtensions[] = {"wav",  "w64", "aif", "aiff", "aifc",
                                          "flac", "ogg", "oga", "opus", "mp3"};
    QStringList shown;
    QStringList patterns;
    for (const char* pszExtension : apszExtensions) {
        shown << QStringLiteral("*.") + QLatin1String(pszExtension);
        QString strPattern = QStringLiteral("*.");
        for (const char* p = pszExtension; *p != '\0'; ++p) {
            QChar c = QLatin1Char(*p);
            // Letters become a two-case set and digits stay as they are, so "w64" gives "*.[wW]64"
            // and "mp3" gives "*.[mM][pP]3".
            strPattern += c.isLetter() ? QStringLiteral("[%1%2]").arg(c).arg(c.toUpper()) : c;
        }
        patterns << strPattern;
    }
    return QStringLiteral("Sound Files (%1) (%2)").arg(shown.join(' '), patterns.join(' '));
}

// Turns a resource accelerator, which uses Windows virtual-key codes, into the Qt key sequence for
// the same key and modifiers.
QKeySequence KeyOf(const CAccelerator& accel) {
    int nKey = 0;
    switch (accel.nKey) {
    case VK_BACK:
        nKey = Qt::Key_Backspace;
        break;
    case VK_INSERT:
        nKey = Qt::Key_Insert;
        break;
    case VK_DELETE:
        nKey = Qt::Key_Delete;
        break;
    case VK_F1:
        nKey = Qt::Key_F1;
        break;
    case VK_F6:
        nKey = Qt::Key_F6;
        break;
    case VK_ADD:
        nKey = Qt::Key_Plus;
        break;
    case VK_OEM_PLUS:
        // VK_OEM_PLUS is the main keyboard's plus key. On a US layout it gives '=' without Shift,
        // hence Key_Equal, while the numeric pad's plus is Key_Plus.
        nKey = Qt::Key_Equal;
        break;
    case VK_OEM_MINUS:
        nKey = Qt::Key_Minus;
        break;
    default:
        // What is left is taken as a letter: 'S' is 18 past 'A' and gives Key_A + 18, which is
        // Key_S. A new accelerator on a key that is not a letter needs its own case above, or it
        // maps to an unrelated key.
        nKey = Qt::Key_A + (accel.nKey - 'A');
        break;
    }
    Qt::KeyboardModifiers mods;
    if (accel.bCtrl) {
        mods |= Qt::ControlModifier;
    }
    if (accel.bShift) {
        mods |= Qt::ShiftModifier;
    }
    if (accel.bAlt) {
        mods |= Qt::AltModifier;
    }
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(nKey)));
}

} // namespace

CQtMainWindow::CQtMainWindow() : m_messageBox(this) {
    UseProgramFont();
    FitWindowsToScreen();
    setObjectName("mainWindow");
    QApplication::setWindowIcon(ProgramIcon());
    setAcceptDrops(true);
    m_pViewWindow = new CQtViewWindow(this);
    m_pViewWindow->setObjectName("view");
    // The filter is there to catch the drawing area's first paint, which releases the work queued
    // by AfterFirstPaint. It compares against m_pViewWindow, so that member has to be set first.
    m_pViewWindow->GetClientWidget()->installEventFilter(this);
    BuildMenu();
    BuildAccelerators();
    resize(900, 600);
    // aboutToBlock comes each time the event loop runs out of work, so states follow a command
    // without the command having to announce a change. The handler can run before the bars and the
    // panel exist.
    m_idle = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     this, [this] { UpdateCommandUI(); });
}

CQtMainWindow::~CQtMainWindow() {
    // The event dispatcher can outlive the window. Cutting the link here, while the members still
    // exist, keeps the handler from reaching the action and pane maps during destruction.
    disconnect(m_idle);
}

// Returns the one action for a command, making it on first use. A later call with another text
// gets the existing action with its first text. New actions start disabled and stay so until
// UpdateCommandUI has asked the command table.
QAction* CQtMainWindow::MakeAction(int nID, const QString& strText) {
    auto it = m_actions.find(nID);
    if (it != m_actions.end()) {
        return it->second;
    }
    auto* pAction = new QAction(strText, this);
    pAction->setObjectName(QString::number(nID));
    pAction->setStatusTip(Text(Resources().LoadPrompt(nID)));
    pAction->setWhatsThis(Text(Resources().LoadPrompt(nID)));
    pAction->setEnabled(false);
    connect(pAction, &QAction::triggered, this, [this, nID] { RunCommand(nID); });
    m_actions[nID] = pAction;
    return pAction;
}

QAction* CQtMainWindow::GetAction(int nID) {
    auto it = m_actions.find(nID);
    return it == m_actions.end() ? nullptr : it->second;
}

void CQtMainWindow::BuildMenu() {
    for (const CMenuPopup& popup : Resources().GetMainMenu()) {
        QMenu* pMenu = menuBar()->addMenu(QString::fromUtf8(popup.pszText));
        connect(pMenu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        for (const CMenuEntry& entry : popup.aEntries) {
            if (entry.pszText == nullptr) {
                pMenu->addSeparator();
                continue;
            }
            QString strText = QString::fromUtf8(entry.pszText);
            // The recent-files entry is a placeholder, not a command. It marks the place where
            // SetRecentFiles inserts the real entries, and finding it also tells which popup is
            // the file menu.
            if (entry.nID == ID_FILE_MRU_FILE1) {
                m_pFileMenu = pMenu;
                m_pRecentPlaceholder = pMenu->addAction(strText);
                m_pRecentPlaceholder->setEnabled(false);
                continue;
            }
            pMenu->addAction(MakeAction(entry.nID, strText));
        }
    }
}

void CQtMainWindow::BuildAccelerators() {
    for (const CAccelerator& accel : Resources().GetMainAccelerators()) {
        // Each key gets a shortcut of its own instead of being set on the action, so several keys
        // can run one command and a command without a menu entry or button can still have a key.
        auto* pShortcut = new QShortcut(KeyOf(accel), this);
        const int nID = accel.nID;
        connect(pShortcut, &QShortcut::activated, this, [this, nID] { RunCommand(nID); });
    }
}

void CQtMainWindow::RunCommand(int nID) {
    if (m_pCommands != nullptr) {
        m_pCommands->Execute(nID);
    }
}

void CQtMainWindow::UpdateCommandUI() {
    if (m_pCommands == nullptr) {
        return;
    }
    for (auto& [nID, pAction] : m_actions) {
        CCmdUI ui = m_pCommands->Query(nID);
        // This runs at every idle pass, so an action is touched only when its state differs.
        // Unconditional updates would cause needless work each time the loop is about to wait.
        if (pAction->isEnabled() != ui.IsEnabled()) {
            pAction->setEnabled(ui.IsEnabled());
        }
        if (ui.IsChecked() != pAction->isChecked()) {
            // An action becomes checkable the first time its state differs, so commands that are
            // never checked keep a plain look. It has to come before setChecked, as only a
            // checkable action shows a check. A click toggles a checkable action by itself, and
            // this comparison brings it back to the table's answer.
            pAction->setCheckable(true);
            pAction->setChecked(ui.IsChecked());
        }
    }
    for (int i = 0; i < static_cast<int>(m_aRecentActions.size()); ++i) {
        // Recent entries are not in m_actions, since SetRecentFiles replaces them. Their IDs run
        // on from the first one, so index 2 asks about ID_FILE_MRU_FILE1 + 2.
        m_aRecentActions[i]->setEnabled(m_pCommands->Query(ID_FILE_MRU_FILE1 + i).IsEnabled());
    }
    UpdateLockPanes();
}

bool CQtMainWindow::CreateToolBar() {
    m_pToolBar = new QToolBar(this);
    m_pToolBar->setObjectName("toolBar");
    m_pToolBar->setIconSize(QSize(16, 15));
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const CToolbarButton& button : Resources().GetMainToolbar()) {
        if (button.nID == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        // Where the menu already made this action, it comes back with its menu text, and the
        // tooltip text serves as the action's text only for commands without a menu entry. The
        // tooltip is therefore set separately below.
        QAction* pAction = MakeAction(button.nID, Text(Resources().LoadTooltip(button.nID)));
        pAction->setIcon(ToolbarIcon(button.pszIconName));
        pAction->setToolTip(Text(Resources().LoadTooltip(button.nID)));
        m_pToolBar->addAction(pAction);
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    return true;
}

bool CQtMainWindow::CreateStatusBar() {
    QStatusBar* pBar = statusBar();
    pBar->setObjectName("statusBar");
    m_pPromptPane = new QLabel(Text(Resources().LoadString(AFX_IDS_IDLEMESSAGE)), pBar);
    m_pPromptPane->setObjectName("pane0");
    // The prompt takes the spare width and is an ordinary widget, so an action's status tip covers
    // it for a while. The other panes are permanent and stay visible beside the tip.
    pBar->addWidget(m_pPromptPane, 1);
    for (int nPane : Resources().GetStatusIndicators()) {
        auto* pLabel = new QLabel(pBar);
        pLabel->setObjectName("pane" + QString::number(nPane));
        pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        QString strSizing = Text(Resources().LoadString(static_cast<unsigned>(nPane)));
        // The pane's own text, measured in the label's font, sets the least width, with 8 pixels
        // to spare. A lock pane so keeps its width while blank, and the row does not shift when a
        // lock goes on.
        pLabel->setMinimumWidth(pLabel->fontMetrics().horizontalAdvance(strSizing) + 8);
        // The readouts show their sizing texts until the first readout; the lock panes show
        // theirs only while the lock is on.
        bool bReadout = !IsLockPane(nPane);
        pLabel->setText(bReadout ? strSizing : QString());
        pLabel->setAlignment(bReadout ? (Qt::AlignRight | Qt::AlignVCenter) : Qt::AlignCenter);
        pBar->addPermanentWidget(pLabel);
        m_panes[nPane] = pLabel;
    }
    return true;
}

void CQtMainWindow::UpdateLockPanes() {
    CKeyLocks locks;
    // Without a report the panes keep what they show, which is blank from their creation on.
    if (!ReadKeyLocks(locks)) {
        return;
    }
    const std::pair<int, bool> aStates[] = {{ID_INDICATOR_CAPS, locks.bCaps},
                                            {ID_INDICATOR_NUM, locks.bNum},
                                            {ID_INDICATOR_SCRL, locks.bScroll}};
    for (auto [nPane, bOn] : aStates) {
        QLabel* pLabel = GetPane(nPane);
        QString strText =
            bOn ? Text(Resources().LoadString(static_cast<unsigned>(nPane))) : QString();
        // The pane is missing when an idle pass comes before CreateStatusBar. An unchanged text is
        // skipped because this runs at every idle pass.
        if (pLabel != nullptr && pLabel->text() != strText) {
            pLabel->setText(strText);
        }
    }
}

bool CQtMainWindow::CreateRecordPanel() {
    const CDialogTemplate* pTemplate = Resources().GetRecordPanel();
    if (pTemplate == nullptr) {
        return false;
    }
    auto* pCentral = new QWidget(this);
    auto* pLayout = new QHBoxLayout(pCentral);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pPanel = new QWidget(pCentral);
    m_pPanel->setObjectName("recordPanel");
    m_panel = BuildDialog(m_pPanel, *pTemplate, true);
    FitDataReadouts(m_panel, *pTemplate);
    // The panel keeps the size held in m_panel, so a resize of the main window goes to the view.
    m_pPanel->setFixedSize(m_panel.size);
    m_pPanel->setWhatsThis(Text(Resources().GetRecordPanelHelp()));
    for (auto& [nID, pControl] : m_panel.controls) {
        pControl->setWhatsThis(Text(Resources().GetRecordPanelHelp()));
    }
    auto* pPanelColumn = new QVBoxLayout();
    pPanelColumn->addWidget(m_pPanel);
    // The stretch below the panel takes the spare height and holds the panel at the top. In the
    // outer row the view has the only stretch factor and takes the remaining width.
    pPanelColumn->addStretch(1);
    pLayout->addLayout(pPanelColumn);
    pLayout->addWidget(m_pViewWindow, 1);
    setCentralWidget(pCentral);
    return true;
}

QWidget* CQtMainWindow::GetPanelControl(int nID) {
    auto it = m_panel.controls.find(nID);
    return it == m_panel.controls.end() ? nullptr : it->second;
}

QLabel* CQtMainWindow::GetPane(int nPaneID) {
    auto it = m_panes.find(nPaneID);
    return it == m_panes.end() ? nullptr : it->second;
}

// Reads an edit field or a label alike. An unknown ID, or a control of another kind, gives an
// empty string, which the caller can't tell from an empty field.
std::string CQtMainWindow::GetFieldText(int nID) {
    QWidget* pControl = GetPanelControl(nID);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
        return pEdit->text().toStdString();
    }
    if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
        return pLabel->text().toStdString();
    }
    return {};
}

int CQtMainWindow::GetListSelection(int nID) {
    auto* pCombo = qobject_cast<QComboBox*>(GetPanelControl(nID));
    // A missing list gives 0, the same as its first entry being selected, while a list with
    // nothing selected gives -1.
    return pCombo != nullptr ? pCombo->currentIndex() : 0;
}

void CQtMainWindow::SetFieldText(int nID, const std::string& strText) {
    QWidget* pControl = GetPanelControl(nID);
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl)) {
        pEdit->setText(Text(strText));
    } else if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
        pLabel->setText(Text(strText));
    }
}

void CQtMainWindow::SetPaneText(int nPaneID, const std::string& strText) {
    // ID_SEPARATOR stands for the prompt pane, which is not in the pane map.
    if (QLabel* pLabel = nPaneID == ID_SEPARATOR ? m_pPromptPane : GetPane(nPaneID)) {
        pLabel->setText(Text(strText));
        // Painting at once shows the text even when the caller keeps the event loop from running,
        // as a long operation on this thread would.
        pLabel->repaint();
    }
}

void CQtMainWindow::AddListEntry(int nID, const std::string& strText) {
    if (auto* pCombo = qobject_cast<QComboBox*>(GetPanelControl(nID))) {
        pCombo->addItem(Text(strText));
    }
}

void CQtMainWindow::SetListSelection(int nID, int nIndex) {
    if (auto* pCombo = qobject_cast<QComboBox*>(GetPanelControl(nID))) {
        pCombo->setCurrentIndex(nIndex);
    }
}

void CQtMainWindow::SetSpinRange(int nID, int nLower, int nUpper) {
    // Spins are looked up in a map of their own, not among the panel's controls, so
    // GetPanelControl is no guide to whether an ID has a spin.
    auto it = m_panel.spins.find(nID);
    if (it != m_panel.spins.end()) {
        it->second->SetRange(nLower, nUpper);
    }
}

void CQtMainWindow::SetSpinPos(int nID, int nPos) {
    auto it = m_panel.spins.find(nID);
    if (it != m_panel.spins.end()) {
        it->second->SetPos(nPos);
    }
}

// Returns true with the chosen file, or false with strPath unchanged when the dialog is cancelled.
bool CQtMainWindow::AskOpenPath(std::string& strPath) {
    QFileDialog dialog(this);
    dialog.setObjectName("openDialog");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Hiding the details drops the last bracketed list of each filter, so the user reads "Windows
    // Files (*.wav)" while the letter-case pattern does the matching.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({kWavFilter, SoundFilesFilter()});
    FitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    strPath = dialog.selectedFiles().first().toStdString();
    return true;
}

bool CQtMainWindow::AskSavePath(const std::string& strInitial, std::string& strPath) {
    QFileDialog dialog(this);
    dialog.setObjectName("saveDialog");
    // AnyFile lets the user name a file that does not exist yet. The path is handed back as the
    // dialog gives it, and no default suffix is set here.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(kWavFilter);
    dialog.selectFile(Text(strInitial));
    FitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    strPath = dialog.selectedFiles().first().toStdString();
    return true;
}

void CQtMainWindow::SetCaption(const std::string& strCaption) {
    setWindowTitle(Text(strCaption));
}

void CQtMainWindow::SetRecentFiles(const std::vector<std::string>& aMenuTexts) {
    if (m_pFileMenu == nullptr) {
        return;
    }
    for (QAction* pAction : m_aRecentActions) {
        m_pFileMenu->removeAction(pAction);
        // The list may be rebuilt while one of these actions is still sending its triggered
        // signal, since choosing a recent file runs a command. Deleting later lets that signal
        // finish first.
        pAction->deleteLater();
    }
    m_aRecentActions.clear();
    // The placeholder shows only when the list is empty. It is hidden, not removed, because the
    // entries are inserted in front of it; going in one after another, they keep the order of
    // aMenuTexts.
    m_pRecentPlaceholder->setVisible(aMenuTexts.empty());
    for (int i = 0; i < static_cast<int>(aMenuTexts.size()); ++i) {
        auto* pAction = new QAction(Text(aMenuTexts[i]), this);
        const int nID = ID_FILE_MRU_FILE1 + i;
        pAction->setObjectName(QString::number(nID));
        pAction->setStatusTip(Text(Resources().LoadString(static_cast<unsigned>(nID))));
        connect(pAction, &QAction::triggered, this, [this, nID] { RunCommand(nID); });
        m_pFileMenu->insertAction(m_pRecentPlaceholder, pAction);
        m_aRecentActions.push_back(pAction);
    }
}

bool CQtMainWindow::IsBarVisible(int nBarID) {
    if (nBarID == ID_VIEW_TOOLBAR) {
        // isHidden reads the bar's own state. isVisible would also be false while the main window
        // itself is not shown. IDs other than the toolbar's mean the status bar, here and in
        // ShowBar.
        return m_pToolBar != nullptr && !m_pToolBar->isHidden();
    }
    return !statusBar()->isHidden();
}

void CQtMainWindow::ShowBar(int nBarID, bool bShow) {
    if (nBarID == ID_VIEW_TOOLBAR) {
        if (m_pToolBar != nullptr) {
            m_pToolBar->setVisible(bShow);
        }
    } else {
        statusBar()->setVisible(bShow);
    }
}

void CQtMainWindow::ShowHelp() {
    // The help window is made on first use and then reused. The guarded pointer turns null if the
    // window is destroyed, and the next call makes a new one.
    if (m_pHelp == nullptr) {
        m_pHelp = new CQtHelpWindow(this);
    }
    m_pHelp->show();
    m_pHelp->raise();
}

void CQtMainWindow::EnterContextHelp() {
    QWhatsThis::enterWhatsThisMode();
}

void CQtMainWindow::ShowFrame() {
    show();
}

void CQtMainWindow::AfterFirstPaint(std::function<void()> fn) {
    if (m_bPainted) {
        // After the first paint the function still goes through a zero timer, so it does not run
        // inside this call. Callers can rely on that in both cases.
        QTimer::singleShot(0, this, std::move(fn));
        return;
    }
    m_aAfterPaint.push_back(std::move(fn));
}

bool CQtMainWindow::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (!m_bPainted && pEvent->type() == QEvent::Paint &&
        pWatched == m_pViewWindow->GetClientWidget()) {
        // Set as the paint event arrives, before the widget has drawn, so later paints start
        // nothing. From here on AfterFirstPaint no longer adds to the list.
        m_bPainted = true;
        // Queued, the work comes after the painted screen has gone to the display.
        QTimer::singleShot(0, this, [this] {
            // The list is emptied before the functions run, so nothing they do can change the
            // sequence being walked, and what they captured is released afterwards.
            for (std::function<void()>& fn : std::exchange(m_aAfterPaint, {})) {
                fn();
            }
        });
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CQtMainWindow::Quit() {
    // Dropping the callback first makes closeEvent accept without asking. The explicit quit then
    // ends the event loop even when another window, such as the help window, is still open.
    m_canClose = nullptr;
    close();
    QApplication::quit();
}

void CQtMainWindow::closeEvent(QCloseEvent* pEvent) {
    // Without a callback the window closes at once. With one, a false answer keeps it open.
    if (m_canClose && !m_canClose()) {
        pEvent->ignore();
        return;
    }
    pEvent->accept();
}

void CQtMainWindow::dragEnterEvent(QDragEnterEvent* pEvent) {
    // Qt delivers a drop only after the drag has been accepted here, so content without URLs is
    // refused on entry.
    if (pEvent->mimeData()->hasUrls()) {
        pEvent->acceptProposedAction();
    }
}

void CQtMainWindow::dropEvent(QDropEvent* pEvent) {
    std::vector<std::string> aPaths;
    for (const QUrl& url : pEvent->mimeData()->urls()) {
        // Web addresses are skipped. A drop of one local file and one web link passes on a single
        // path, and a drop of links alone does not reach the callback.
        if (url.isLocalFile()) {
            aPaths.push_back(url.toLocalFile().toStdString());
        }
    }
    pEvent->acceptProposedAction();
    if (m_onDrop && !aPaths.empty()) {
        m_onDrop(aPaths);
    }
}

} // namespace mirelo
