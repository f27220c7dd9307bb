// The page loop of a print job: pages from 1 on through the view's hooks until the page that
// ends the job, with a new sheet between pages and the printer's word after each one (its
// progress window may have been cancelled). The job has been prepared (OnPreparePrinting) and
// its printer started by the caller, which also ends or aborts the document.
#pragma once

#include "platform/Document.h"
#include "platform/PrintContext.h"

namespace mirelo {

class CPrintSheets {
public:
    virtual ~CPrintSheets() = default;
    virtual CPrintDC& GetDC() = 0;
    // Before every page but the first; false when the printer failed.
    virtual bool NewSheet() = 0;
    // After each page, with its number; false when the user cancelled the job.
    virtual bool PageDone(unsigned uPage) = 0;
};

enum class EPrintResult { Printed, Cancelled, Failed };

// The pages printed are counted in uPages.
EPrintResult RunPrintPages(CView& view, CPrintInfo& info, CPrintSheets& sheets, unsigned& uPages);

} // namespace mirelo
