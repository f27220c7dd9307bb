/*
 * Joins this folder's separate resource functions into one object that the framework reads through
 * the CResourceModule interface. Most methods just forward to the free function of the same name;
 * the others pick a fixed identifier, supply a fallback or gather the printing texts. The object
 * keeps no data of its own, and ProgramResources hands out its single instance.
 */
#include "res/ResourceModule.h"

#include "res/AppDialogs.h"
#include "res/AppIcon.h"
#include "res/DialogTemplate.h"
#include "res/HelpGuide.h"
#include "res/MainResources.h"
#include "res/PrintDialogs.h"
#include "res/Strings.h"
#include "res/ToolbarIcons.h"

namespace mirelo {

namespace {

class CProgramResources : public CResourceModule {
public:
    // The mirelo:: prefix is essential here and in the methods below: inside the class the member
    // hides the free function, so an unqualified call would call itself without end.
    const std::string& LoadString(unsigned uID) const override { return mirelo::LoadString(uID); }
    const CDialogTemplate* FindDialogTemplate(int nID) const override {
        return mirelo::FindDialogTemplate(nID);
    }
    // The result is a reference, so there must be a template to return: a name FindPrintTemplate
    // does not know, such as an empty one, gets the print dialog.
    const CDialogTemplate& GetPrintTemplate(const std::string& strName) const override {
        const CDialogTemplate* pTemplate = FindPrintTemplate(strName);
        return pTemplate != nullptr ? *pTemplate : g_dlgMyPrint;
    }
    std::span<const CMenuPopup> GetMainMenu() const override { return mirelo::GetMainMenu(); }
    std::span<const CAccelerator> GetMainAccelerators() const override {
        return mirelo::GetMainAccelerators();
    }
    std::span<const CToolbarButton> GetMainToolbar() const override {
        return mirelo::GetMainToolbar();
    }
    std::span<const int> GetStatusIndicators() const override {
        return mirelo::GetStatusIndicators();
    }
    const CDialogTemplate* GetRecordPanel() const override {
        return mirelo::FindDialogTemplate(IDD_RECORD_PANEL);
    }
    const std::string& GetRecordPanelHelp() const override {
        return mirelo::LoadString(IDS_WHATS_THIS_PANEL);
    }
    const char* const* GetProgramIconXpm() const override { return mirelo::GetProgramIconXpm(); }
    const char* const* FindToolbarXpm(const char* pszName) const override {
        return mirelo::FindToolbarXpm(pszName);
    }
    const std::string& GetHelpTitle() const override { return mirelo::LoadString(IDS_HELP_TITLE); }
    const char* GetHelpGuideHtml() const override { return mirelo::GetHelpGuideHtml(); }
    const CPrintTexts& GetPrintTexts() const override {
        // Filled by position, so the order must match the fields of CPrintTexts. The c_str()
        // pointers stay valid because the string table is static and never altered once built; a
        // missing identifier would yield an empty text, not null.
        static const CPrintTexts texts = {
            kPrintStartFailed,
            kPreviewPrint,
            kPreviewNext,
            kPreviewPrev,
            kPreviewOnePage,
            kPreviewTwoPages,
            kPreviewZoomIn,
            kPreviewZoomOut,
            kPreviewClose,
            kProgressPrinting,
            kProgressTo,
            kProgressCancel,
            mirelo::LoadString(IDS_PRINT_NO_ROOM).c_str(),
            mirelo::LoadString(IDS_PRINT_MANY_PAGES).c_str(),
            mirelo::LoadString(IDS_PRINT_PAGE_OF).c_str(),
            mirelo::LoadString(IDS_PRINT_PAGES_OF).c_str(),
        };
        return texts;
    }
};

} // namespace

const CResourceModule& ProgramResources() {
    // Built on the first call, so callers do not depend on the order in which source files
    // initialize their globals.
    static const CProgramResources module;
    return module;
}

} // namespace mirelo
