/*
 * Takes a view from a print command to a finished job, or through a preview first. One printer
 * object, made on first use, is shared by setup, preview and printing, and the PDF-only flag and
 * the full-page setting are brought up to date when its output is chosen anew. PrintView lets the
 * view prepare, checks room and page count, settles where the output goes and then runs the pages,
 * while a callback keeps the progress window responsive and passes Cancel on to the job.
 */
#include "platform/qt/QtPrintShell.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/Dialog.h"
#include "platform/FrameworkIds.h"
#include "platform/ResourceModule.h"
#include "platform/qt/QtDialogBuilder.h"
#include "platform/qt/QtHelpWindow.h"
#include "platform/qt/QtMeasureDC.h"
#include "platform/qt/QtPrintPreview.h"
#include "platform/qt/QtPrinterJob.h"
#include "platform/qt/QtPrinterSetup.h"

namespace mirelo {

namespace {

// A longer job asks first: a sound of an hour takes thousands of pages.
constexpr unsigned kAskAbovePages = 50;

// The progress window of a job; Cancel is noted and takes effect after the current page.
class CProgressWindow : public QDialog {
public:
    CProgressWindow(QWidget* pParent, const QString& strDoc, const QString& strPrinter,
                    const QString& strPort)
        : QDialog(pParent) {
        setObjectName("printProgress");
        const CPrintTexts& texts = AfxGetResourceModule().GetPrintTexts();
        setWindowTitle(QString::fromUtf8(texts.pszProgressPrinting));
        setWindowModality(Qt::ApplicationModal);
        auto* pLayout = new QVBoxLayout(this);
        for (const QString& strLine :
             {QString::fromUtf8(texts.pszProgressPrinting), strDoc,
              QString::fromUtf8(texts.pszProgressTo),
              strPort.isEmpty() ? strPrinter : strPrinter + " - " + strPort}) {
            auto* pLabel = new QLabel(strLine, this);
            pLabel->setAlignment(Qt::AlignCenter);
            pLayout->addWidget(pLabel);
        }
        m_pPage = new QLabel(this);
        m_pPage->setObjectName("page");
        m_pPage->setAlignment(Qt::AlignCenter);
        pLayout->addWidget(m_pPage);
        auto* pCancel = new QPushButton(QString::fromUtf8(texts.pszProgressCancel), this);
        pCancel->setObjectName("cancel");
        pLayout->addWidget(pCancel, 0, Qt::AlignCenter);
        connect(pCancel, &QPushButton::clicked, this, [this] { m_bCancelled = true; });
    }
    void SetPage(unsigned uPage, unsigned uPages) {
        m_pPage->setText(QString::fromUtf8(AfxGetResourceModule().GetPrintTexts().pszPageOf)
                             .arg(QString::number(uPage), QString::number(uPages)));
    }
    // Esc and the title bar's close button arrive here as well. As the base class is not called,
    // the window stays open until PrintView hides it.
    void reject() override { m_bCancelled = true; }
    bool IsCancelled() const { return m_bCancelled; }

private:
    QLabel* m_pPage = nullptr;
    bool m_bCancelled = false;
};

} // namespace

CQtPrintShell::CQtPrintShell(QWidget* pParent, CMessageBox& messageBox, CProfile* pSettings)
    : m_pParent(pParent), m_messageBox(messageBox), m_pSettings(pSettings) {}

// The default printer is taken first, then the first one listed, then PDF output. m_pPrinter has
// to be set before FollowOutput, which calls Printer again and must find it made.
QPrinter& CQtPrintShell::Printer() {
    if (m_pPrinter != nullptr) {
        return *m_pPrinter;
    }
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString strDefault = QPrinterInfo::defaultPrinterName();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (!strDefault.isEmpty()) {
        m_pPrinter->setPrinterName(strDefault);
    } else if (!names.isEmpty()) {
        m_pPrinter->setPrinterName(names.front());
    } else {
        m_bPdfOnly = true;
        m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    }
    FollowOutput();
    return *m_pPrinter;
}

bool CQtPrintShell::IsPdfOnly() {
    // Making the printer is what first settles the flag, so it has to come before the flag is
    // read.
    Printer();
    return m_bPdfOnly;
}

void CQtPrintShell::FollowOutput() {
    // A PDF file has no unprintable border, whatever margins Qt gives its page by default: the
    // page is drawn from the sheet's corner. A printer's border is its own.
    Printer().setFullPage(Printer().outputFormat() == QPrinter::PdfFormat);
}

void CQtPrintShell::Progress() {
    if (m_onProgress) {
        m_onProgress();
    }
}

// An unknown name is refused before the output is changed. After a change the flag and the
// full-page setting must follow, or the job would still be treated as a PDF.
bool CQtPrintShell::SelectPrinter(const std::string& strName) {
    const QString strPrinter = QString::fromStdString(strName);
    if (!QPrinterInfo::availablePrinterNames().contains(strPrinter)) {
        return false;
    }
    Printer().setOutputFormat(QPrinter::NativeFormat);
    Printer().setPrinterName(strPrinter);
    m_bPdfOnly = false;
    FollowOutput();
    return true;
}

bool CQtPrintShell::DoPrinterSetup() {
    if (!RunPrinterSetup(m_pParent, Printer())) {
        return false;
    }
    m_bPdfOnly = Printer().outputFormat() == QPrinter::PdfFormat;
    FollowOutput();
    return true;
}

// A preview needs no dialog and passes at once; a normal job passes when its dialog is accepted; a
// direct one passes with a printer, or with a file name already set for the PDF output.
bool CQtPrintShell::DoPreparePrinting(CPrintInfo& info) {
    if (info.m_bPreview) {
        return true;
    }
    if (!info.m_bDirect) {
        return RunPrintDialog(info);
    }
    // Without a dialog there is nobody to name a file: a job needs a real printer.
    return !IsPdfOnly() || !Printer().outputFileName().isEmpty();
}

// Builds the dialog from the template that info names and changes info only after OK, so a
// cancelled dialog leaves its flags alone. A template may lack some of the controls: the lookup
// then gives null and the code below skips that control.
bool CQtPrintShell::RunPrintDialog(CPrintInfo& info) {
    const CDialogTemplate* pTemplate = &AfxGetResourceModule().GetPrintTemplate(
        info.m_pszTemplateName != nullptr ? info.m_pszTemplateName : "");
    QDialog window(m_pParent);
    window.setObjectName("printDialog");
    window.setWindowTitle(QString::fromUtf8(pTemplate->pszCaption));
    CBuiltDialog built = BuildDialog(&window, *pTemplate, false);
    window.setFixedSize(built.size);
    auto control = [&built](int nID) {
        auto it = built.controls.find(nID);
        return it == built.controls.end() ? nullptr : it->second;
    };
    auto* pName = qobject_cast<QLabel*>(control(IDC_PRINT_PRINTER_NAME));
    auto showPrinter = [&] {
        if (pName != nullptr) {
            pName->setText(IsPdfOnly() ? QString("PDF") : Printer().printerName());
        }
    };
    showPrinter();
    auto* pAll = qobject_cast<QRadioButton*>(control(IDC_PRINT_ALL));
    auto* pSelection = qobject_cast<QRadioButton*>(control(IDC_PRINT_SELECTION));
    if (pAll != nullptr && pSelection != nullptr) {
        // The incoming flags set the buttons at the start: PD_SELECTION checks the selection
        // button, and PD_NOSELECTION disables it.
        const bool bSelection = (info.m_dwFlags & PD_SELECTION) != 0;
        pSelection->setEnabled((info.m_dwFlags & PD_NOSELECTION) == 0);
        (bSelection ? pSelection : pAll)->setChecked(true);
    }
    if (QWidget* pHelp = control(IDC_PRINT_HELP)) {
        pHelp->setVisible((info.m_dwFlags & PD_SHOWHELP) != 0);
        QObject::connect(qobject_cast<QPushButton*>(pHelp), &QPushButton::clicked, &window,
                         [&window] {
                             auto* pWindow = new CQtHelpWindow(&window);
                             pWindow->setAttribute(Qt::WA_DeleteOnClose);
                             pWindow->ShowSection("printing");
                         });
    }
    if (auto* pSetup = qobject_cast<QPushButton*>(control(IDC_PRINT_SETUP))) {
        QObject::connect(pSetup, &QPushButton::clicked, &window, [&] {
            // Setup works on the shared printer at once, so its choice holds even if this dialog
            // is then cancelled.
            DoPrinterSetup();
            showPrinter();
        });
    }
    if (auto* pOk = qobject_cast<QPushButton*>(control(IDOK))) {
        QObject::connect(pOk, &QPushButton::clicked, &window, &QDialog::accept);
    }
    if (auto* pCancel = qobject_cast<QPushButton*>(control(IDCANCEL))) {
        QObject::connect(pCancel, &QPushButton::clicked, &window, &QDialog::reject);
    }
    if (window.exec() != QDialog::Accepted) {
        return false;
    }
    // The button chosen decides the range: the selection only while its button is chosen.
    if (pSelection != nullptr && pSelection->isChecked()) {
        info.m_dwFlags |= PD_SELECTION;
    } else {
        info.m_dwFlags &= ~PD_SELECTION;
    }
    return true;
}

bool CQtPrintShell::ChooseOutputFile() {
    QString strPath = QFileDialog::getSaveFileName(m_pParent, QString(), QString(), "PDF (*.pdf)");
    // An empty path means that the user cancelled; the printer's file name is then left alone.
    if (strPath.isEmpty()) {
        return false;
    }
    if (!strPath.endsWith(".pdf", Qt::CaseInsensitive)) {
        strPath += ".pdf";
    }
    Printer().setOutputFileName(strPath);
    return true;
}

bool CQtPrintShell::HasRoom(CView& view) {
    // Measured on the printer as it is now, so this has to run after the print dialog, which may
    // have changed it.
    if (JobHasRoom(view, GeometryOf(Printer()))) {
        return true;
    }
    m_messageBox.Show(AfxGetResourceModule().GetPrintTexts().pszNoRoom,
                      CMessageBox::EIcon::Exclamation);
    return false;
}

bool CQtPrintShell::PrintView(CView& view, const std::string& strDocName, bool bDirect) {
    // Cleared first, so that a job stopped early does not leave the previous job's result
    // standing.
    m_bLastPrinted = false;
    CPrintInfo info;
    info.m_bDirect = bDirect;
    if (!view.OnPreparePrinting(info)) {
        // Without a dialog a refusal would go unseen, so it gets a message; with one, the user may
        // simply have cancelled.
        if (bDirect) {
            m_messageBox.Show(AfxGetResourceModule().GetPrintTexts().pszStartFailed,
                              CMessageBox::EIcon::Exclamation);
        }
        return false;
    }
    if (!HasRoom(view)) {
        return false;
    }
    const unsigned uPages = CountJobPages(view, GeometryOf(Printer()));
    // 50 pages go ahead unasked, 51 bring up the question.
    if (uPages > kAskAbovePages &&
        !m_messageBox.AskYesNo(
            QString::fromUtf8(AfxGetResourceModule().GetPrintTexts().pszManyPages)
                .arg(uPages)
                .toStdString())) {
        return false;
    }
    // Without a printer the job goes into a file, named once the job is sure to be printed.
    if (!bDirect && IsPdfOnly() && !ChooseOutputFile()) {
        return false;
    }
    const QString strDoc = QString::fromStdString(strDocName);
    Printer().setDocName(strDoc);
    const QString strPrinter = IsPdfOnly() ? QString("PDF") : Printer().printerName();
    const QString strPort =
        IsPdfOnly() ? Printer().outputFileName() : QPrinterInfo::printerInfo(strPrinter).location();
    CProgressWindow progress(m_pParent, strDoc, strPrinter, strPort);
    // The number shown runs one ahead of the one passed in, up to the total: of 9 pages, 3 shows 4
    // and 9 stays 9. Events are processed before the flag is read, so that a click on Cancel made
    // during the page counts at once; returning false tells the job to stop.
    CQtPrinterJob job(Printer(), [this, &progress, uPages](unsigned uPage) {
        Progress();
        QApplication::processEvents();
        progress.SetPage(std::min(uPage + 1, uPages), uPages);
        return !progress.IsCancelled();
    });
    if (!job.Start()) {
        m_messageBox.Show(AfxGetResourceModule().GetPrintTexts().pszStartFailed,
                          CMessageBox::EIcon::Exclamation);
        return false;
    }
    Progress();
    progress.SetPage(1, uPages);
    progress.show();
    // Lets the window appear before the page loop keeps this thread busy.
    QApplication::processEvents();
    unsigned uPrinted = 0;
    const EPrintResult eResult = RunPrintPages(view, info, job, uPrinted);
    // Finish is called whatever the pages' result was, and its answer is the outcome reported to
    // the caller.
    m_bLastPrinted = job.Finish(eResult);
    Progress();
    progress.hide();
    // A result other than these two gets no message; pages that went through still get one if
    // Finish reports failure.
    if (eResult == EPrintResult::Failed || (eResult == EPrintResult::Printed && !m_bLastPrinted)) {
        m_messageBox.Show(AfxGetResourceModule().GetPrintTexts().pszStartFailed,
                          CMessageBox::EIcon::Exclamation);
    }
    if (IsPdfOnly()) {
        // The next job asks for its file again.
        Printer().setOutputFileName(QString());
    }
    return m_bLastPrinted;
}

// The preview is gone before printing starts. Its Print button leads through PrintView with
// bDirect false and a fresh CPrintInfo, so preparation and checks are run again for the real job.
void CQtPrintShell::PreviewView(CView& view, const std::string& strDocName) {
    CPrintInfo info;
    info.m_bPreview = true;
    if (!view.OnPreparePrinting(info) || !HasRoom(view)) {
        return;
    }
    bool bPrint = false;
    {
        CQtPrintPreview preview(m_pParent, view, GeometryOf(Printer()), m_pSettings);
        preview.setWindowTitle(QString::fromStdString(strDocName));
        preview.exec();
        bPrint = preview.WantsPrint();
    }
    if (bPrint) {
        PrintView(view, strDocName, false);
    }
}

} // namespace mirelo
