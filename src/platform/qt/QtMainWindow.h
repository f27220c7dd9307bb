// The main window: the menu, the accelerators, the toolbar, the status bar with its panes and
// the record panel fixed at the left edge, around the view's window, all as the program's
// resource module describes them.
//
// Every menu entry, toolbar button and accelerator runs its command through the command table;
// their enabled and checked states come from the table's update handlers, refreshed whenever
// the event loop is about to wait and before a menu opens. The window realises the frame's
// display and creation operations and the application's desktop services; closing it and
// dropping files on it are handed to the application through the callbacks set. Work put off
// until the first screen runs once the view's drawing area has had its first paint.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include "platform/AppShell.h"
#include "platform/FrameWindow.h"
#include "platform/qt/QtDialogBuilder.h"
#include "platform/qt/QtMessageBox.h"

class QAction;
class QMenu;
class QToolBar;

namespace mirelo {

class CCommandTable;
class CQtViewWindow;
class CQtHelpWindow;

class CQtMainWindow : public QMainWindow, public CFrameWindow, public CAppShell {
public:
    CQtMainWindow();
    ~CQtMainWindow() override;

    void SetCommands(CCommandTable* pCommands) { m_pCommands = pCommands; }
    void SetOnClose(std::function<bool()> canClose) { m_canClose = std::move(canClose); }
    void SetOnDropFiles(std::function<void(const std::vector<std::string>&)> onDrop) {
        m_onDrop = std::move(onDrop);
    }
    CQtViewWindow* GetViewWindow() { return m_pViewWindow; }
    QAction* GetAction(int nID);
    QWidget* GetPanelControl(int nID);
    QLabel* GetPane(int nPaneID);
    QLabel* GetPromptPane() { return m_pPromptPane; }
    // Runs the update handlers of every entry and button now.
    void UpdateCommandUI();

    // The frame's display.
    std::string GetFieldText(int nID) override;
    int GetListSelection(int nID) override;
    void SetFieldText(int nID, const std::string& strText) override;
    void SetPaneText(int nPaneID, const std::string& strText) override;
    CMessageBox& GetMessageBox() override { return m_messageBox; }
    // The frame's creation.
    bool CreateToolBar() override;
    bool CreateStatusBar() override;
    bool CreateRecordPanel() override;
    void AddListEntry(int nID, const std::string& strText) override;
    void SetListSelection(int nID, int nIndex) override;
    void SetSpinRange(int nID, int nLower, int nUpper) override;
    void SetSpinPos(int nID, int nPos) override;
    // The desktop services.
    bool AskOpenPath(std::string& strPath) override;
    bool AskSavePath(const std::string& strInitial, std::string& strPath) override;
    void SetCaption(const std::string& strCaption) override;
    void SetRecentFiles(const std::vector<std::string>& aMenuTexts) override;
    bool IsBarVisible(int nBarID) override;
    void ShowBar(int nBarID, bool bShow) override;
    void ShowHelp() override;
    void EnterContextHelp() override;
    void ShowFrame() override;
    void AfterFirstPaint(std::function<void()> fn) override;
    void Quit() override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    void BuildMenu();
    void BuildAccelerators();
    QAction* MakeAction(int nID, const QString& strText);
    void RunCommand(int nID);
    void UpdateLockPanes();

    CCommandTable* m_pCommands = nullptr;
    std::function<bool()> m_canClose;
    std::function<void(const std::vector<std::string>&)> m_onDrop;
    CQtMessageBox m_messageBox;
    CQtViewWindow* m_pViewWindow = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QWidget* m_pPanel = nullptr;
    CBuiltDialog m_panel;
    QLabel* m_pPromptPane = nullptr;
    std::map<int, QLabel*> m_panes;
    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QAction* m_pRecentPlaceholder = nullptr;
    std::vector<QAction*> m_aRecentActions;
    QPointer<CQtHelpWindow> m_pHelp;
    QMetaObject::Connection m_idle;
    bool m_bPainted = false;
    std::vector<std::function<void()>> m_aAfterPaint;
};

} // namespace mirelo
