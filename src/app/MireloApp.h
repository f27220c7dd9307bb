// CMireloApp: the one application object. It ties the document, the main frame and the view
// together on the windows the desktop provides, processes the command line, and serves the
// application's commands: New, Open, Save, Save As, the recent files, Exit with the save
// prompt, Undo, About, the bars, help and the device dialog. Dropped files are opened in turn as by
// Open.
//
// Construction only builds the objects; InitInstance creates the main window and the first
// document as the command line asks, and says whether the event loop is to run.
#pragma once

#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "document/MireloDoc.h"
#include "platform/CommandTable.h"
#include "platform/RecentFileList.h"
#include "view/MireloView.h"

namespace mirelo {

class CAppShell;
class CDesktopRegistry;
class CDialogHost;
class CFrameWindow;
class CPrintShell;
class CInstanceChannel;
class CProfile;
class CSnapshotDir;
struct CLeftState;
class CViewWindow;
class CWaveSystem;

class CMireloApp {
public:
    CMireloApp(CAppShell& shell, CFrameWindow& frameWindow, CViewWindow& viewWindow,
               CMessageBox& messageBox, CDialogHost& dialogHost, CProfile& profile,
               CSnapshotDir& snapshotDir, CWaveSystem& waveSystem);
    ~CMireloApp();

    // args: the command line after the program's name. True when the main window is up and
    // the event loop is to run; otherwise nExitCode is the program's exit status.
    bool InitInstance(const std::vector<std::string>& aArgs, int& nExitCode);
    // /p PATH and /pt PATH PRINTER DRIVER PORT: open, print without the dialog, end.
    static bool IsPrintForm(const std::vector<std::string>& aArgs);
    // The paths of a command line: none makes a new document; otherwise each is opened in turn
    // as a dropped file is and the last one opened stays. False when none could be opened.
    bool ProcessCommandLine(const std::vector<std::string>& aPaths);

    void OnFileNew();
    void OnFileOpen();
    // Opens a file as File Open does, after the save prompt; false when it was not opened.
    bool OpenDocumentFile(const std::string& strPath);
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnOpenRecentFile(int nIndex);
    void OnAppExit();
    void OnAppAbout();
    void OnDropFiles(const std::vector<std::string>& aPaths);
    // Asks to save a modified document; false when the user cancelled (or the save failed).
    bool SaveModified();
    // The main window is being closed by the desktop: true when it may close.
    bool CanCloseFrame();
    // The desktop's printing; attached before InitInstance, or the print commands stay off.
    void AttachPrintShell(CPrintShell* pPrintShell) { m_pPrintShell = pPrintShell; }
    // The printer set-up dialog; a printer confirmed there serves the rest of the run.
    virtual void DoPrinterSetup();

    // The desktop's services: the channel to other starts of the editor and the document type's
    // registration. Without them (as in most tests) no files are handed on and nothing is
    // registered.
    void SetDesktopServices(CInstanceChannel* pChannel, CDesktopRegistry* pRegistry);
    // Files another start of the editor handed over: opened in turn, as dropped files are.
    void OnOpenRequest(const std::vector<std::string>& aPaths);
    // What editors that no longer run left unsaved: one question each, newest first. Yes
    // restores it (after the save prompt for the document shown), No removes it, Cancel keeps
    // it for the next start.
    void OfferRecovery();

    CCommandTable& GetCommands() { return m_commands; }
    CMireloDoc& GetDocument() { return m_doc; }
    CMireloView& GetView() { return m_view; }
    CRecentFileList& GetRecentFiles() { return m_recentFiles; }

    // The extension added to a name typed without one in Save As.
    static std::string AddDefaultExtension(const std::string& strPath);

private:
    // /Unregister, /dde, and files handed to the editor already running. True when that
    // settled the start; bRun then says whether the event loop is to run.
    bool ProcessDesktopCommandLine(const std::vector<std::string>& aArgs, int& nExitCode,
                                   bool& bRun);
    // Once the window is up: listening for the files of later starts, and once its first
    // screen is drawn, the registration with the desktop.
    void StartDesktopServices();
    void RegisterCommands();
    void UpdateCaption();
    // After an open: the note of a converted source, once.
    void ShowOpenNote();
    // One question of the start-up offer; false when the save prompt before a restore was
    // cancelled, which ends the offer (what is left waits for the next start).
    bool OfferLeftState(CLeftState& left);
    bool OfferTake(int fdRoot, const std::string& strTake);
    void UpdateRecentMenu();
    void AddToRecentFiles(const std::string& strPath);
    // While the sound opened still reads (MireloAppLoading.cpp): the recent-file list waits
    // for the load, which a failure leaves out of it as a refused open is; only the commands
    // that need no sound are served.
    void AddToRecentFilesOnceRead(const std::string& strPath, bool bFromList);
    void OnLoadEnd(bool bComplete);
    static bool IsServedWhileLoading(int nID);
    bool DoSave(const std::string& strPath);
    // A command-line path made whole from the working folder; empty when that is unknown.
    static std::string AbsolutePath(const std::string& strPath);
    void PrintFromCommandLine(const std::vector<std::string>& aArgs, int& nExitCode);

    CAppShell& m_shell;
    CFrameWindow& m_frameWindow;
    CViewWindow& m_viewWindow;
    CMessageBox& m_messageBox;
    CDialogHost& m_dialogHost;
    CProfile& m_profile;
    CSnapshotDir& m_snapshotDir;
    CWaveSystem& m_waveSystem;
    CMainFrame m_frame;
    CMireloDoc m_doc;
    CMireloView m_view;
    CRecentFileList m_recentFiles;
    CCommandTable m_commands;
    CPrintShell* m_pPrintShell = nullptr;
    CInstanceChannel* m_pChannel = nullptr;
    CDesktopRegistry* m_pRegistry = nullptr;
    std::string m_strRecentOnceRead;
    bool m_bRecentFromList = false;
    // A file opened from the command line waits with its note until the window shows.
    bool m_bFrameShown = false;
};

} // namespace mirelo
