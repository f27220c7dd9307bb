/*
 * Binds the page layout, printer set-up, print and preview commands to handlers that run later,
 * from the command table. The handlers keep the view and profile by reference and the shell and
 * dialog host as plain pointers, so these must outlive them; the set-up callback is copied into
 * its handlers.
 */
#include "view/PrintCommands.h"

#include "document/MireloDoc.h"
#include "platform/CommandTable.h"
#include "platform/PrintShell.h"
#include "print/PageLayoutDlg.h"
#include "res/CommandIds.h"
#include "view/MireloView.h"

namespace mirelo {

void RegisterPrintCommands(CCommandTable& table, CMireloView& view, CPrintShell* pShell,
                           CProfile& profile, CDialogHost* pDialogHost,
                           std::function<void()> printerSetup) {
    table.Add(ID_FILE_PAGE_LAYOUT, [pDialogHost, &profile, printerSetup] {
        CPageLayoutDlg dlg(pDialogHost, profile, printerSetup);
        dlg.DoModal();
    });
    // Page layout needs no shell, so it is registered before this return.
    if (pShell == nullptr) {
        return;
    }
    view.AttachPrinting(pShell, &profile);
    table.Add(ID_FILE_PRINT_SETUP, [printerSetup] { printerSetup(); });
    table.Add(ID_FILE_PRINT,
              [pShell, &view] { pShell->PrintView(view, view.GetDocument().GetTitle(), false); });
    table.Add(ID_FILE_PRINT_DIRECT,
              [pShell, &view] { pShell->PrintView(view, view.GetDocument().GetTitle(), true); });
    table.Add(ID_FILE_PRINT_PREVIEW,
              [pShell, &view] { pShell->PreviewView(view, view.GetDocument().GetTitle()); });
}

} // namespace mirelo
