// The templates of the About box (100) and of the main window's record panel (130).
#pragma once

#include "res/DialogTemplate.h"

namespace mirelo {

enum : int {
    IDD_ABOUTBOX = 100,
    IDD_RECORD_PANEL = 130,
    IDR_ABOUT_ICON = 31233,
    IDC_RECORD_SPIN = 1005,
};

extern const CDialogTemplate g_dlgAbout;
extern const CDialogTemplate g_dlgRecordPanel;

} // namespace mirelo
