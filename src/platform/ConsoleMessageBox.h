// The message box of a run that nobody can answer (a print from the command line with no
// display): each text goes to standard error as a line "mirelo: TEXT", and a question is
// answered Cancel, which leaves everything as it is.
#pragma once

#include "platform/MessageBox.h"

namespace mirelo {

class CConsoleMessageBox : public CMessageBox {
public:
    void Show(const std::string& strText, EIcon eIcon) override;
    EAnswer AskYesNoCancel(const std::string& strText) override;
};

} // namespace mirelo
