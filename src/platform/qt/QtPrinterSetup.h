// The printer set-up dialog, built from the program's template "PRINTSETUPDLG": the print
// system's printers (the PDF file alone when it has none), the paper sizes of the printer
// chosen, and portrait or landscape. It has no print button, page range or copies: it only
// chooses. OK puts the choice into the printer, which every later job and preview uses; Cancel
// leaves the printer as it was.
#pragma once

#include <QPrinter>
#include <QWidget>

namespace mirelo {

// True when the user confirmed the dialog.
bool RunPrinterSetup(QWidget* pParent, QPrinter& printer);

} // namespace mirelo
