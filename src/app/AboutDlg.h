// The About box: the program's icon, "Mirelo Version 1.2" and OK, on template 100.
#pragma once

#include "platform/Dialog.h"

namespace mirelo {

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(CDialogHost* pParent);
};

} // namespace mirelo
