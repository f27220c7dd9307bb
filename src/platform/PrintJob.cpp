/*
 * Runs a view's begin hook, its pages and its end hook in order; the end hook is called however
 * the loop ends.
 */
#include "platform/PrintJob.h"

namespace mirelo {

EPrintResult RunPrintPages(CView& view, CPrintInfo& info, CPrintSheets& sheets, unsigned& uPages) {
    uPages = 0;
    CPrintDC& dc = sheets.GetDC();
    view.OnBeginPrinting(dc, info);
    EPrintResult eResult = EPrintResult::Printed;
    for (unsigned uPage = info.m_uMinPage; uPage <= info.GetMaxPage(); ++uPage) {
        if (uPage > info.m_uMinPage && !sheets.NewSheet()) {
            eResult = EPrintResult::Failed;
            break;
        }
        info.m_uCurPage = uPage;
        view.OnPrint(dc, info);
        // Counted before PageDone is asked, so the page after which the user cancelled is
        // included.
        ++uPages;
        if (!sheets.PageDone(uPage)) {
            eResult = EPrintResult::Cancelled;
            break;
        }
        if (!info.m_bContinuePrinting) {
            break;
        }
    }
    view.OnEndPrinting(dc, info);
    return eResult;
}

} // namespace mirelo
