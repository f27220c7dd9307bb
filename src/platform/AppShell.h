// What the application object asks of the desktop around the main window: the Open and Save As
// dialogs, the caption, the recent-file entries of the File menu, the bars' visibility, the
// help window and the context-help mode, showing the window, work put off until the window's
// first screen is drawn, and ending the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mirelo {

class CAppShell {
public:
    virtual ~CAppShell() = default;
    // The chosen file; false when the user cancelled.
    virtual bool AskOpenPath(std::string& strPath) = 0;
    // strInitial: the name the dialog proposes. The chosen path, as typed.
    virtual bool AskSavePath(const std::string& strInitial, std::string& strPath) = 0;
    virtual void SetCaption(const std::string& strCaption) = 0;
    // The recent-file entries' menu texts, most recent first (none: the placeholder).
    virtual void SetRecentFiles(const std::vector<std::string>& aMenuTexts) = 0;
    virtual bool IsBarVisible(int nBarID) = 0;
    virtual void ShowBar(int nBarID, bool bShow) = 0;
    virtual void ShowHelp() = 0;
    virtual void EnterContextHelp() = 0;
    virtual void ShowFrame() = 0;
    // Runs fn from the event loop once the view has been drawn for the first time (soon, when it
    // has been already).
    virtual void AfterFirstPaint(std::function<void()> fn) = 0;
    // Ends the event loop; the program then exits.
    virtual void Quit() = 0;
};

} // namespace mirelo
