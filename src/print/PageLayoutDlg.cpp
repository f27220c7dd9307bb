/*
 * Moves the print layout between the profile and the dialog's fields. LayoutChecks drives both
 * directions: each entry ties a control to a member of CPrintLayout, a key and a range, so a new
 * field needs an entry there and no code here.
 */
#include "print/PageLayoutDlg.h"

#include "platform/Format.h"
#include "platform/Profile.h"
#include "print/PrintLayout.h"
#include "res/PrintDialogs.h"

namespace mirelo {

CPageLayoutDlg::CPageLayoutDlg(CDialogHost* pParent, CProfile& profile,
                               std::function<void()> printerSetup)
    : CDialog(IDD_PAGE_LAYOUT, pParent), m_profile(profile),
      m_printerSetup(std::move(printerSetup)) {}

bool CPageLayoutDlg::OnInitDialog() {
    const CPrintLayout layout = CPrintLayout::Read(m_profile);
    for (const CLayoutCheck& check : LayoutChecks()) {
        GetControls()->SetItemText(check.nControlID, FormatInt(layout.*check.pnValue));
    }
    return CDialog::OnInitDialog();
}

void CPageLayoutDlg::OnOK() {
    CDialogControls& controls = *GetControls();
    for (const CLayoutCheck& check : LayoutChecks()) {
        int nValue = 0;
        // Text that is not a number is refused like one out of range; both limits are accepted, so
        // a margin of 50 passes and 51 does not.
        if (!ParseInt(controls.GetItemText(check.nControlID), nValue) || nValue < check.nMin ||
            nValue > check.nMax) {
            controls.GetMessageBox().Show(check.pszMessage, CMessageBox::EIcon::None);
            controls.SetFocusItem(check.nControlID);
            return;
        }
    }
    for (const CLayoutCheck& check : LayoutChecks()) {
        int nValue = 0;
        // The result needs no test, because the first loop has already accepted the same text.
        ParseInt(controls.GetItemText(check.nControlID), nValue);
        m_profile.WriteProfileInt(kPrintLayoutSection, check.pszWriteKey, nValue);
    }
    EndDialog(IDOK);
}

void CPageLayoutDlg::OnCommand(int nID) {
    if (nID == IDC_LAYOUT_PRINTER && m_printerSetup) {
        m_printerSetup();
    }
}

} // namespace mirelo
