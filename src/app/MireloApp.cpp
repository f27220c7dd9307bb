/*
 * Routes commands, command-line paths and dropped files to the document, then brings the view,
 * caption and recent-file list into line with the result. Whatever would replace the sound passes
 * SaveModified first, and a false answer there leaves everything as it was. InitInstance fixes the
 * start-up order: print and desktop forms may settle the start before a window is made; otherwise
 * the window, the commands and the documents follow in turn. Handlers run from the command table,
 * which is gated while a sound is still loading.
 */
#include "app/MireloApp.h"

#include "app/AboutDlg.h"
#include "audio/WavDeviceDlg.h"
#include "platform/AppShell.h"
#include "platform/Format.h"
#include "platform/FrameWindow.h"
#include "platform/ViewWindow.h"
#include "res/CommandIds.h"
#include "res/Strings.h"
#include "view/PrintCommands.h"

namespace mirelo {

// Members are built in the order the class declares them. The document is given the frame and the
// view is given both, so m_frame, m_doc and m_view must stay declared in that order.
CMireloApp::CMireloApp(CAppShell& shell, CFrameWindow& frameWindow, CViewWindow& viewWindow,
                       CMessageBox& messageBox, CDialogHost& dialogHost, CProfile& profile,
                       CSnapshotDir& snapshotDir, CWaveSystem& waveSystem)
    : m_shell(shell), m_frameWindow(frameWindow), m_viewWindow(viewWindow),
      m_messageBox(messageBox), m_dialogHost(dialogHost), m_profile(profile),
      m_snapshotDir(snapshotDir), m_waveSystem(waveSystem), m_frame(frameWindow),
      m_doc(m_frame, messageBox, &dialogHost, snapshotDir), m_view(m_doc, m_frame),
      m_recentFiles(profile, kMaxRecentFiles) {
    m_doc.AttachDevices(&m_waveSystem, &m_profile);
    // The callbacks capture this, so the object must stay at its address for as long as they can
    // be called.
    m_doc.SetOnTitleChange([this] { UpdateCaption(); });
    m_doc.SetOnLoadEnd([this](bool bComplete) { OnLoadEnd(bComplete); });
    m_commands.SetGate([this](int nID) { return !m_doc.IsLoading() || IsServedWhileLoading(nID); });
}

bool CMireloApp::InitInstance(const std::vector<std::string>& aArgs, int& nExitCode) {
    nExitCode = 0;
    if (IsPrintForm(aArgs)) {
        PrintFromCommandLine(aArgs, nExitCode);
        return false;
    }
    // For /dde this call runs InitInstance again with no arguments and hands its result back in
    // bRun. Returning here keeps the window from being built a second time.
    if (bool bRun = false; ProcessDesktopCommandLine(aArgs, nExitCode, bRun)) {
        return bRun;
    }
    m_doc.LoadInBackground();
    // The stored list has to be read before the menu is filled from it and before an open adds to
    // it and writes it back.
    m_recentFiles.ReadList();
    if (!m_frame.OnCreate(m_frameWindow) || !m_view.Create(&m_viewWindow)) {
        nExitCode = 1;
        return false;
    }
    RegisterCommands();
    UpdateRecentMenu();
    if (!ProcessCommandLine(aArgs)) {
        nExitCode = 1;
        return false;
    }
    m_shell.ShowFrame();
    // Must be set before ShowOpenNote, which does nothing while it is false; a note from a file
    // opened on the command line has waited until now.
    m_bFrameShown = true;
    ShowOpenNote();
    OfferRecovery();
    StartDesktopServices();
    return true;
}

bool CMireloApp::ProcessCommandLine(const std::vector<std::string>& aPaths) {
    if (aPaths.empty()) {
        m_doc.OnNewDocument();
        m_view.OnInitialUpdate();
        UpdateCaption();
        return true;
    }
    // The paths open in turn as dropped files do; the last one opened stays. When none opens
    // there is no document to show.
    bool bOpened = false;
    // The document's path and the recent-file list outlive the working folder.
    for (const std::string& strPath : aPaths) {
        const std::string strWhole = AbsolutePath(strPath);
        // The open stands left of the ||, so it runs for every path even after one has succeeded.
        // If a.wav opens and b.wav fails, the result is still true.
        bOpened = OpenDocumentFile(strWhole.empty() ? strPath : strWhole) || bOpened;
    }
    return bOpened;
}

void CMireloApp::RegisterCommands() {
    CCommandTable& t = m_commands;
    t.Add(ID_FILE_NEW, [this] { OnFileNew(); });
    t.Add(ID_FILE_OPEN, [this] { OnFileOpen(); });
    t.Add(ID_FILE_SAVE, [this] { OnFileSave(); });
    t.Add(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    // Each handler captures i by value and so keeps its own list position. With two recent files,
    // only positions 0 and 1 are enabled.
    for (int i = 0; i < kMaxRecentFiles; ++i) {
        t.Add(
            ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); },
            [this, i](CCmdUI& ui) { ui.Enable(i < m_recentFiles.GetSize()); });
    }
    t.Add(ID_APP_EXIT, [this] { OnAppExit(); });
    t.Add(ID_APP_ABOUT, [this] { OnAppAbout(); });
    t.Add(
        ID_EDIT_UNDO, [this] { m_doc.OnEditUndo(); },
        [this](CCmdUI& ui) { ui.Enable(m_doc.CanUndo()); });
    t.Add(
        ID_EDIT_REDO, [this] { m_doc.OnEditRedo(); },
        [this](CCmdUI& ui) { ui.Enable(m_doc.CanRedo()); });
    for (int nBar : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        t.Add(
            nBar, [this, nBar] { m_shell.ShowBar(nBar, !m_shell.IsBarVisible(nBar)); },
            [this, nBar](CCmdUI& ui) { ui.SetCheck(m_shell.IsBarVisible(nBar)); });
    }
    for (int nHelp : {ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP}) {
        t.Add(nHelp, [this] { m_shell.ShowHelp(); });
    }
    t.Add(ID_CONTEXT_HELP, [this] { m_shell.EnterContextHelp(); });
    RegisterDeviceCommand(t, m_waveSystem, m_profile, &m_dialogHost);
    RegisterPrintCommands(t, m_view, m_pPrintShell, m_profile, &m_dialogHost,
                          [this] { DoPrinterSetup(); });
    m_view.RegisterCommands(t);
}

void CMireloApp::UpdateCaption() {
    // A modified document is marked, as desktop editors mark it.
    // A sound read from another format says which, as the status bar does.
    std::string strTitle = m_doc.GetTitle();
    if (!m_doc.GetSourceFormat().empty()) {
        strTitle += " (" + m_doc.GetSourceFormat() + ")";
    }
    // The parts add up in a fixed order: title "a", source format "X" and unsaved changes give a
    // caption ending in "a (X) *".
    m_shell.SetCaption(CMainFrame::PreCreateWindow(strTitle) + (m_doc.IsModified() ? " *" : ""));
}

void CMireloApp::UpdateRecentMenu() {
    std::vector<std::string> aTexts;
    for (int i = 0; i < m_recentFiles.GetSize(); ++i) {
        aTexts.push_back(m_recentFiles.GetMenuText(i));
    }
    m_shell.SetRecentFiles(aTexts);
}

// The menu is rebuilt from the list, so it comes after the addition.
void CMireloApp::AddToRecentFiles(const std::string& strPath) {
    m_recentFiles.Add(strPath);
    m_recentFiles.WriteList();
    UpdateRecentMenu();
}

bool CMireloApp::SaveModified() {
    // A recording still running is ended first and becomes the sound, so that it can be saved.
    m_doc.StopDevices();
    if (!m_doc.IsModified()) {
        return true;
    }
    std::string strText = FormatMessage(LoadString(AFX_IDP_ASK_TO_SAVE), {m_doc.GetTitle()});
    switch (m_messageBox.AskYesNoCancel(strText)) {
    case CMessageBox::EAnswer::Yes:
        // A cancelled Save As or a failed write returns false here, so the caller gives up its
        // action and the changes stay in the document.
        return OnFileSave();
    case CMessageBox::EAnswer::No:
        // The user chose to lose the changes: nothing is offered at the next start.
        m_doc.DiscardRecovery();
        return true;
    default:
        return false;
    }
}

void CMireloApp::OnFileNew() {
    if (!SaveModified()) {
        return;
    }
    // The view starts afresh only when a new document was really made; the caption is refreshed
    // either way.
    if (m_doc.OnNewDocument()) {
        m_view.OnInitialUpdate();
    }
    UpdateCaption();
}

void CMireloApp::OnFileOpen() {
    std::string strPath;
    if (!m_shell.AskOpenPath(strPath)) {
        return;
    }
    OpenDocumentFile(strPath);
}

bool CMireloApp::OpenDocumentFile(const std::string& strPath) {
    if (!SaveModified()) {
        return false;
    }
    // A failed open leaves the sound as it was, and so the view: selection, scroll position
    // and readout.
    if (!m_doc.OpenDocumentFile(strPath)) {
        return false;
    }
    // The path is read back from the document after the open, not taken from the argument. The
    // false says that the file was not picked from the recent list.
    AddToRecentFilesOnceRead(m_doc.GetPathName(), false);
    m_view.OnInitialUpdate();
    UpdateCaption();
    ShowOpenNote();
    return true;
}

void CMireloApp::ShowOpenNote() {
    // Once the window shows the converted sound.
    if (!m_bFrameShown) {
        return;
    }
    std::string strNote = m_doc.TakeOpenNote();
    if (!strNote.empty()) {
        m_messageBox.Show(strNote, CMessageBox::EIcon::None);
    }
}

// Recent files and caption change only after a successful save. The path is read back from the
// document, so a Save As lists the new name.
bool CMireloApp::DoSave(const std::string& strPath) {
    if (!m_doc.SaveDocumentFile(strPath)) {
        return false;
    }
    AddToRecentFiles(m_doc.GetPathName());
    UpdateCaption();
    return true;
}

bool CMireloApp::OnFileSave() {
    // Without a path there is nothing to write over, and some documents may be saved only under a
    // name the user confirms; both go to Save As.
    if (m_doc.GetPathName().empty() || m_doc.SavesOnlyAs()) {
        return OnFileSaveAs();
    }
    return DoSave(m_doc.GetPathName());
}

std::string CMireloApp::AddDefaultExtension(const std::string& strPath) {
    std::size_t iSlash = strPath.find_last_of('/');
    std::size_t iDot = strPath.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/tmp/a.b/take" becomes
    // "/tmp/a.b/take.WAV", while "take.mp3" stays as typed.
    if (iDot == std::string::npos || (iSlash != std::string::npos && iDot < iSlash)) {
        return strPath + ".WAV";
    }
    return strPath;
}

bool CMireloApp::OnFileSaveAs() {
    // The name for documents that save only as new files comes first, even when a path is known;
    // the title serves when there is no path.
    std::string strInitial = m_doc.SavesOnlyAs()           ? m_doc.GetSaveAsName()
                             : m_doc.GetPathName().empty() ? m_doc.GetTitle()
                                                           : m_doc.GetPathName();
    std::string strPath;
    if (!m_shell.AskSavePath(strInitial, strPath)) {
        return false;
    }
    return DoSave(AddDefaultExtension(strPath));
}

void CMireloApp::OnOpenRecentFile(int nIndex) {
    if (nIndex < 0 || nIndex >= m_recentFiles.GetSize()) {
        return;
    }
    // The path is copied before SaveModified, because a save there adds to the list and can move
    // its entries.
    std::string strPath = m_recentFiles[nIndex];
    if (!SaveModified()) {
        return;
    }
    // Calls the document directly, since this class's OpenDocumentFile returns false for a
    // cancelled prompt as well as for a failed open, and only the latter may alter the list.
    if (!m_doc.OpenDocumentFile(strPath)) {
        // A file that no longer opens leaves the list; the sound and the view stay as they were.
        m_recentFiles.Remove(nIndex);
        m_recentFiles.WriteList();
        UpdateRecentMenu();
        return;
    }
    AddToRecentFilesOnceRead(m_doc.GetPathName(), true);
    m_view.OnInitialUpdate();
    UpdateCaption();
    ShowOpenNote();
}

bool CMireloApp::CanCloseFrame() {
    return SaveModified();
}

void CMireloApp::OnAppExit() {
    if (CanCloseFrame()) {
        m_shell.Quit();
    }
}

void CMireloApp::OnAppAbout() {
    CAboutDlg dlg(&m_dialogHost);
    dlg.DoModal();
}

void CMireloApp::OnDropFiles(const std::vector<std::string>& aPaths) {
    // The result is not looked at, so a file that fails to open, or whose save prompt is
    // cancelled, does not stop the ones after it.
    for (const std::string& strPath : aPaths) {
        OpenDocumentFile(strPath);
    }
}

} // namespace mirelo
