#include "platform/PrintJob.h"

namespace mirelo {

EPrintResult RunPrintPages(CView& view, CPrintInfo& info, CPrintSheets& sheets, unsigned& nPages) {
    nPages = 0;
    CPrintDC& dc = sheets.GetDC();
    view.OnBeginPrinting(dc, info);
    EPrintResult eResult = EPrintResult::Printed;
    for (unsigned nPage = info.m_nMinPage; nPage <= info.GetMaxPage(); ++nPage) {
        if (nPage > info.m_nMinPage && !sheets.NewSheet()) {
            eResult = EPrintResult::Failed;
            break;
        }
        info.m_nCurPage = nPage;
        view.OnPrint(dc, info);
        ++nPages;
        if (!sheets.PageDone(nPage)) {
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
