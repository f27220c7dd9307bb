// The desktop's printing on Qt: one QPrinter at the printer's own resolution for the run, made
// when first needed (the print system's default first; with no printer at all, a PDF file
// asked for by name), the print dialog built from the program's template, whose range buttons
// decide what is printed, the printer set-up dialog, the job with its progress window (page N
// of M; Cancel ends it after the current page and the printer gets a cancelled job), and the
// preview window. A job or preview whose layout leaves no room for a row on the printer is
// refused with a message, and a job of more than 50 pages asks first.
#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include "platform/MessageBox.h"
#include "platform/PrintShell.h"

namespace mirelo {

class CProfile;

class CQtPrintShell : public CPrintShell {
public:
    // pSettings keeps the preview's one- or two-page choice.
    CQtPrintShell(QWidget* pParent, CMessageBox& messageBox, CProfile* pSettings);

    bool DoPreparePrinting(CPrintInfo& info) override;
    bool DoPrinterSetup() override;
    bool PrintView(CView& view, const std::string& strDocName, bool bDirect) override;
    void PreviewView(CView& view, const std::string& strDocName) override;
    bool SelectPrinter(const std::string& strName) override;
    bool LastJobPrinted() const override { return m_bLastPrinted; }

    // Called as a job goes on: once it started, after each page and once it ended.
    void SetOnProgress(std::function<void()> onProgress) { m_onProgress = std::move(onProgress); }

    QPrinter& GetPrinter() { return Printer(); }
    // The print system offers no printer: the job goes into a PDF file.
    bool IsPdfOnly();

private:
    // The printer, made at its first use: the print system is asked for its default printer
    // then, not while the editor starts.
    QPrinter& Printer();
    bool RunPrintDialog(CPrintInfo& info);
    bool ChooseOutputFile();
    // False, after saying so, when the view's pages hold nothing on the printer.
    bool HasRoom(CView& view);
    void FollowOutput();
    void Progress();

    QPointer<QWidget> m_pParent;
    CMessageBox& m_messageBox;
    CProfile* m_pSettings;
    std::unique_ptr<QPrinter> m_pPrinter;
    bool m_bPdfOnly = false;
    bool m_bLastPrinted = false;
    std::function<void()> m_onProgress;
};

} // namespace mirelo
