#include "platform/qt/QtPrinterJob.h"

#include <QFile>
#include <QPrintEngine>
#include <QProcess>

namespace mirelo {

namespace {

// The print engine's list of print-system options (name, value, name, value...) that travel
// with the job; Qt's own printer set-up fills it the same way.
constexpr auto kJobOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// What a print-system tool prints on standard output; empty when it cannot run.
QString RunTool(const QString& strTool, const QStringList& args) {
    QProcess tool;
    tool.start(strTool, args);
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The queue's jobs that are not done yet, by their names ("printer-id").
QStringList PendingJobs(const QString& strPrinter) {
    QStringList jobs;
    const QString strOut = RunTool("lpstat", {"-W", "not-completed", "-o", strPrinter});
    for (const QString& strLine : strOut.split('\n', Qt::SkipEmptyParts)) {
        jobs << strLine.section(' ', 0, 0, QString::SectionSkipEmpty);
    }
    return jobs;
}

// Qt's printers cannot abort a document: ending it hands every page drawn so far to the printer
// as a whole job. The print system is told to hold this one instead, so that no sheet comes
// out, and then to cancel it; a file is removed.
void DiscardDocument(QPrinter& printer, QPainter& painter) {
    if (printer.outputFormat() != QPrinter::NativeFormat) {
        painter.end();
        if (!printer.outputFileName().isEmpty()) {
            QFile::remove(printer.outputFileName());
        }
        return;
    }
    const QString strPrinter = printer.printerName();
    const QStringList before = PendingJobs(strPrinter);
    QPrintEngine* pEngine = printer.printEngine();
    QStringList options = pEngine->property(kJobOptions).toStringList();
    options << "job-hold-until"
            << "indefinite";
    pEngine->setProperty(kJobOptions, options);
    painter.end();
    QStringList added;
    for (const QString& strJob : PendingJobs(strPrinter)) {
        if (!before.contains(strJob)) {
            added << strJob;
        }
    }
    // Another program's job that arrived at the same moment is not this one's to cancel.
    if (added.size() == 1) {
        RunTool("cancel", added);
    }
}

} // namespace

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

bool CQtPrinterJob::PageDone(unsigned uPage) {
    m_pDC->Flush();
    return !m_onPage || m_onPage(uPage);
}

bool CQtPrinterJob::Finish(EPrintResult eResult) {
    m_pDC.reset();
    if (eResult != EPrintResult::Printed) {
        DiscardDocument(m_printer, m_painter);
        return false;
    }
    return m_painter.end();
}

} // namespace mirelo
