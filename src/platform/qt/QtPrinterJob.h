// A print job on a QPrinter (a print-system queue or a PDF file): the printer's geometry as the
// page coordinate system reads it, and the sheets of a started document for the page loop.
// Start fails (false) when the printer cannot begin a document; Finish ends it, or discards it
// after a cancelled or failed loop (a print-system job is held and cancelled, a PDF file
// removed), so the printer never takes half a document as a whole.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPainter>
#include <QPrinter>

#include "platform/PrintJob.h"
#include "platform/qt/QtPrintDC.h"

namespace mirelo {

CPrinterGeometry GeometryOf(QPrinter& printer);

class CQtPrinterJob : public CPrintSheets {
public:
    // onPage: after each page, with its number; false cancels.
    CQtPrinterJob(QPrinter& printer, std::function<bool(unsigned)> onPage = {});
    ~CQtPrinterJob() override;
    bool Start();
    // True when the document reached the printer whole.
    bool Finish(EPrintResult eResult);

    CPrintDC& GetDC() override { return *m_pDC; }
    bool NewSheet() override;
    bool PageDone(unsigned uPage) override;

private:
    QPrinter& m_printer;
    std::function<bool(unsigned)> m_onPage;
    QPainter m_painter;
    std::unique_ptr<CQtPrintDC> m_pDC;
};

} // namespace mirelo
