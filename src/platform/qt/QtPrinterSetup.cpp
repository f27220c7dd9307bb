/*
 * Runs a modal dialog over the controls built from the template and writes the choice into the
 * caller's printer after OK. The lists are filled from the print system before the window opens,
 * and the paper list is filled again whenever another printer is picked. Each paper entry carries
 * its QPageSize as item data, which is what both the refill and the final step read back. Until
 * the dialog is accepted the printer is only read, so a false return leaves it unchanged.
 */
#include "platform/qt/QtPrinterSetup.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QPageSize>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Dialog.h"
#include "platform/FrameworkIds.h"
#include "platform/ResourceModule.h"
#include "platform/qt/QtDialogBuilder.h"

namespace mirelo {

namespace {

// Sizes offered for a PDF file, and for a printer that names none of its own.
QList<QPageSize> CommonSizes() {
    QList<QPageSize> sizes;
    for (QPageSize::PageSizeId eId : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5,
                                      QPageSize::Letter, QPageSize::Legal}) {
        sizes << QPageSize(eId);
    }
    return sizes;
}

// Falls through to the common sizes when the printer reports none, so the paper list is never
// empty.
QList<QPageSize> SizesOf(const QString& strPrinter, bool bPdf) {
    if (!bPdf) {
        const QList<QPageSize> sizes = QPrinterInfo::printerInfo(strPrinter).supportedPageSizes();
        if (!sizes.isEmpty()) {
            return sizes;
        }
    }
    return CommonSizes();
}

// Fills the list with the sizes, choosing the one like the given size (or the first).
void FillSizes(QComboBox& list, const QList<QPageSize>& sizes, const QPageSize& chosen) {
    list.clear();
    int nChosen = 0;
    for (const QPageSize& size : sizes) {
        if (size.isEquivalentTo(chosen)) {
            // The count before the item is added is the index it is about to get. Where several
            // sizes match, the last one wins; with no match the index stays 0.
            nChosen = list.count();
        }
        list.addItem(size.name(), QVariant::fromValue(size));
    }
    list.setCurrentIndex(nChosen);
}

} // namespace

bool RunPrinterSetup(QWidget* pParent, QPrinter& printer) {
    const CDialogTemplate& dlgTemplate = AfxGetResourceModule().GetPrintTemplate("PRINTSETUPDLG");
    QDialog window(pParent);
    window.setObjectName("printerSetup");
    window.setWindowTitle(QString::fromUtf8(dlgTemplate.pszCaption));
    CBuiltDialog built = BuildDialog(&window, dlgTemplate, false);
    window.setFixedSize(built.size);
    auto control = [&built](int nID) {
        auto it = built.controls.find(nID);
        return it == built.controls.end() ? nullptr : it->second;
    };
    auto* pPrinters = qobject_cast<QComboBox*>(control(IDC_SETUP_PRINTER));
    auto* pPapers = qobject_cast<QComboBox*>(control(IDC_SETUP_PAPER));
    auto* pPortrait = qobject_cast<QRadioButton*>(control(IDC_SETUP_PORTRAIT));
    auto* pLandscape = qobject_cast<QRadioButton*>(control(IDC_SETUP_LANDSCAPE));
    auto* pOk = qobject_cast<QPushButton*>(control(IDOK));
    auto* pCancel = qobject_cast<QPushButton*>(control(IDCANCEL));
    // A control that is absent from the template or of another class comes out null, and the
    // caller then sees the same false as for Cancel.
    if (pPrinters == nullptr || pPapers == nullptr || pPortrait == nullptr ||
        pLandscape == nullptr || pOk == nullptr || pCancel == nullptr) {
        return false;
    }

    const QStringList names = QPrinterInfo::availablePrinterNames();
    const bool bPdf = names.isEmpty();
    if (bPdf) {
        pPrinters->addItem("PDF");
        pPrinters->setEnabled(false);
    } else {
        pPrinters->addItems(names);
        // A printer list is a handful of names, far inside an int.
        pPrinters->setCurrentIndex(
            static_cast<int>(std::max<qsizetype>(names.indexOf(printer.printerName()), 0)));
    }
    FillSizes(*pPapers, SizesOf(pPrinters->currentText(), bPdf), printer.pageLayout().pageSize());
    // Connected after the first fill, so selecting the current printer above does not trigger it.
    // The PDF entry's list is disabled, hence the plain false here.
    QObject::connect(pPrinters, &QComboBox::currentIndexChanged, &window, [=] {
        // Read before FillSizes clears the list, so the paper survives a change of printer if the
        // new one has its like.
        const QPageSize kept = pPapers->currentData().value<QPageSize>();
        FillSizes(*pPapers, SizesOf(pPrinters->currentText(), false), kept);
    });
    (printer.pageLayout().orientation() == QPageLayout::Landscape ? pLandscape : pPortrait)
        ->setChecked(true);
    QObject::connect(pOk, &QPushButton::clicked, &window, &QDialog::accept);
    QObject::connect(pCancel, &QPushButton::clicked, &window, &QDialog::reject);
    if (window.exec() != QDialog::Accepted) {
        return false;
    }
    // "PDF" is only a label in the list, so it must not reach the printer as a name.
    if (!bPdf) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(pPrinters->currentText());
    }
    // Set after the printer's name, so that the paper applies to the printer just chosen.
    printer.setPageSize(pPapers->currentData().value<QPageSize>());
    printer.setPageOrientation(pLandscape->isChecked() ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);
    return true;
}

} // namespace mirelo
