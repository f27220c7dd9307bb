// The Open and Save As dialogs' size: wide enough that the size, type and date columns show
// their contents whole, in Japanese too, with the name column taking the rest.
#pragma once

class QFileDialog;

namespace mirelo {

// Call before the dialog is shown; the columns follow each folder as it is listed.
void FitFileDialog(QFileDialog& dialog);

} // namespace mirelo
