#include "platform/qt/QtPdfSize.h"

#include <algorithm>
#include <vector>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "platform/qt/QtPrinterJob.h"

namespace mirelo {

namespace {

// The bytes of a PDF of the given pages of the job; a page 0 is left blank (and a PDF without
// pages has one blank page).
qint64 WrittenBytes(CView& view, QPrinter& printer, const std::vector<unsigned>& aPages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(printer.resolution());
    writer.setPageLayout(printer.pageLayout());
    writer.setTitle(printer.docName());
    QPainter painter;
    if (!painter.begin(&writer)) {
        return 0;
    }
    {
        CQtPrintDC dc(painter, GeometryOf(printer));
        for (std::size_t i = 0; i < aPages.size(); ++i) {
            if (i > 0) {
                dc.Flush();
                writer.newPage();
            }
            if (aPages[i] != 0) {
                CPrintInfo info;
                info.m_uCurPage = aPages[i];
                view.OnPrint(dc, info);
            }
        }
    }
    painter.end();
    return buffer.size();
}

} // namespace

std::uint64_t EstimatePdfBytes(CView& view, QPrinter& printer, unsigned uPages) {
    std::vector<unsigned> aSamples = {1};
    if (uPages >= 3) {
        aSamples.push_back(uPages / 2);
    }
    if (uPages >= 2) {
        // The last page may hold a few frames only: the one before it is a full one.
        aSamples.push_back(uPages >= 3 ? uPages - 1 : uPages);
    }
    // The document's own part: a one-page PDF without the cost of its blank page.
    const qint64 nOneBlank = WrittenBytes(view, printer, {});
    const qint64 nBlankPage = WrittenBytes(view, printer, {0, 0}) - nOneBlank;
    const qint64 nDocument = std::max<qint64>(nOneBlank - nBlankPage, 0);
    const qint64 nSamples = WrittenBytes(view, printer, aSamples);
    const std::uint64_t ullPerPage =
        nSamples > nDocument ? static_cast<std::uint64_t>(nSamples - nDocument) / aSamples.size()
                             : 0;
    return static_cast<std::uint64_t>(nDocument) + ullPerPage * uPages;
}

} // namespace mirelo
