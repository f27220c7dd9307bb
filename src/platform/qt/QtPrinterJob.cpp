#include "platform/qt/QtPrinterJob.h"

namespace mirelo {

CPrinterGeometry GeometryOf(QPrinter& printer) {
    CPrinterGeometry g;
    g.nDpiX = printer.logicalDpiX();
    g.nDpiY = printer.logicalDpiY();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    g.page = CSize{static_cast<int>(paper.width()), static_cast<int>(paper.height())};
    if (!printer.fullPage()) {
        g.offset = CPoint{static_cast<int>(page.left() - paper.left()),
                          static_cast<int>(page.top() - paper.top())};
    }
    return g;
}

CQtPrinterJob::CQtPrinterJob(QPrinter& printer, std::function<bool(unsigned)> onPage)
    : m_printer(printer), m_onPage(std::move(onPage)) {}

CQtPrinterJob::~CQtPrinterJob() {
    m_pDC.reset();
    if (m_painter.isActive()) {
        m_painter.end();
    }
}

bool CQtPrinterJob::Start() {
    if (!m_painter.begin(&m_printer)) {
        return false;
    }
    m_pDC = std::make_unique<CQtPrintDC>(m_painter, GeometryOf(m_printer));
    return true;
}

bool CQtPrinterJob::NewSheet() {
    m_pDC->Flush();
    return m_printer.newPage();
}

bool CQtPrinterJob::PageDone(unsigned nPage) {
    m_pDC->Flush();
    return !m_onPage || m_onPage(nPage);
}

bool CQtPrinterJob::Finish(EPrintResult eResult) {
    m_pDC.reset();
    if (eResult != EPrintResult::Printed) {
        m_printer.abort();
        m_painter.end();
        return false;
    }
    return m_painter.end();
}

} // namespace mirelo
