// The program's resource module: where the framework finds the program's resources by
// identifier (strings, dialog templates) and the main window's, the pictures, the user guide
// and the texts of printing. The program's resource script realises it; the program sets it
// with AfxSetResourceModule once at its start, before it makes any window or document, and it
// stays for the program's life. Nothing of the framework reads resources any other way.
#pragma once

#include <span>
#include <string>

#include "platform/DialogTemplate.h"
#include "platform/MenuResources.h"

namespace mirelo {

// The texts of printing: the message of a job that cannot start, the preview's bar, and the
// progress window of a job.
struct CPrintTexts {
    const char* pszStartFailed;
    const char* pszPreviewPrint;
    const char* pszPreviewNext;
    const char* pszPreviewPrev;
    const char* pszPreviewOnePage;
    const char* pszPreviewTwoPages;
    const char* pszPreviewZoomIn;
    const char* pszPreviewZoomOut;
    const char* pszPreviewClose;
    const char* pszProgressPrinting;
    const char* pszProgressTo;
    const char* pszProgressCancel;
    // A layout without room for a row; the question before a job of many pages (%1: pages);
    // "page %1 of %2" and "pages %1 to %2 of %3".
    const char* pszNoRoom;
    const char* pszManyPages;
    const char* pszPageOf;
    const char* pszPagesOf;
};

class CResourceModule {
public:
    virtual ~CResourceModule() = default;

    // The empty text for an identifier that is not in the string table.
    virtual const std::string& LoadString(unsigned uID) const = 0;
    // A command's status-bar prompt and tooltip: the text before and after the line break of
    // the string with the command's identifier (empty when there is none).
    std::string LoadPrompt(unsigned uCommandID) const;
    std::string LoadTooltip(unsigned uCommandID) const;

    // Null when no template has that identifier.
    virtual const CDialogTemplate* FindDialogTemplate(int nID) const = 0;
    // The print dialog's template of that name; the program's own print dialog for a name it
    // has no template of.
    virtual const CDialogTemplate& GetPrintTemplate(const std::string& strName) const = 0;

    // The main window: its menu, accelerators, toolbar, the status bar's panes after the prompt
    // pane (each as wide as the string of its identifier), and the record panel at its left
    // edge with its help text. The record panel's font is the program's.
    virtual std::span<const CMenuPopup> GetMainMenu() const = 0;
    virtual std::span<const CAccelerator> GetMainAccelerators() const = 0;
    virtual std::span<const CToolbarButton> GetMainToolbar() const = 0;
    virtual std::span<const int> GetStatusIndicators() const = 0;
    virtual const CDialogTemplate* GetRecordPanel() const = 0;
    virtual const std::string& GetRecordPanelHelp() const = 0;

    // XPM data: the program's icon, and its own picture of a toolbar button by the icon
    // theme's name (null for a name without one).
    virtual const char* const* GetProgramIconXpm() const = 0;
    virtual const char* const* FindToolbarXpm(const char* pszName) const = 0;

    // The user guide the help window shows: its title and its HTML.
    virtual const std::string& GetHelpTitle() const = 0;
    virtual const char* GetHelpGuideHtml() const = 0;

    virtual const CPrintTexts& GetPrintTexts() const = 0;
};

void AfxSetResourceModule(const CResourceModule& module);
// The module set; only after AfxSetResourceModule.
const CResourceModule& AfxGetResourceModule();

} // namespace mirelo
