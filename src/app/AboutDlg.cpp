/*
 * Hands template IDD_ABOUTBOX and the parent to CDialog, adding nothing itself.
 */
#include "app/AboutDlg.h"

#include "res/AppDialogs.h"

namespace mirelo {

CAboutDlg::CAboutDlg(CDialogHost* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}

} // namespace mirelo
