// The desktop's printing as the application and the view's commands use it: the printer set-up,
// a print job of a view (with the print dialog, or directly on the chosen printer), the
// preview window, and choosing a printer by name for the rest of the run. A job that cannot
// start has shown "印刷を開始できませんでした。" and returns false; so does one that a
// cancelled dialog never began.
#pragma once

#include <string>

#include "platform/Document.h"
#include "platform/PrintContext.h"

namespace mirelo {

// It is also the framework that prepares a view's jobs.
class CPrintShell : public CPrintFramework {
public:
    // The set-up dialog; true when the user confirmed a printer.
    virtual bool DoPrinterSetup() = 0;
    virtual bool PrintView(CView& view, const std::string& strDocName, bool bDirect) = 0;
    virtual void PreviewView(CView& view, const std::string& strDocName) = 0;
    // False when the print system has no printer of that name.
    virtual bool SelectPrinter(const std::string& strName) = 0;
    // Whether the last job reached its printer whole (not cancelled, not failed).
    virtual bool LastJobPrinted() const = 0;
};

} // namespace mirelo
