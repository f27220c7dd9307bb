/*
 * Moves values between a dialog's members and its controls, and runs the dialog through its host.
 * UpdateData makes one CDataExchange for a pass and hands it to DoDataExchange, whose override
 * calls the DDX and DDV functions; the direction flag decides whether they fill the controls or
 * read them. The first failure stays in that object, so later calls in the pass do nothing and
 * UpdateData returns false.
 */
#include "platform/Dialog.h"

#include "platform/Format.h"
#include "platform/FrameworkIds.h"
#include "platform/ResourceModule.h"

namespace mirelo {

void CDataExchange::Fail() {
    m_bFailed = true;
    // Zero means that no field has been prepared, and the focus then stays where it is.
    if (m_nLastControl != 0) {
        m_controls.SetFocusItem(m_nLastControl);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& nValue) {
    if (pDX->HasFailed()) {
        return;
    }
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        pDX->m_controls.SetItemText(nIDC, FormatInt(nValue));
        return;
    }
    // Parsed into a local, so that a refused text leaves the member at its old value.
    int nParsed = 0;
    if (!ParseInt(pDX->m_controls.GetItemText(nIDC), nParsed)) {
        pDX->m_controls.GetMessageBox().Show(AfxGetResourceModule().LoadString(AFX_IDP_PARSE_INT),
                                             CMessageBox::EIcon::None);
        pDX->Fail();
        return;
    }
    nValue = nParsed;
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& dValue) {
    if (pDX->HasFailed()) {
        return;
    }
    pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        // Fifteen digits show 0.1 as "0.1"; seventeen would show 0.10000000000000001.
        pDX->m_controls.SetItemText(nIDC, FormatGeneral(dValue, 15));
        return;
    }
    double dParsed = 0.0;
    if (!ParseDouble(pDX->m_controls.GetItemText(nIDC), dParsed)) {
        pDX->m_controls.GetMessageBox().Show(AfxGetResourceModule().LoadString(AFX_IDP_PARSE_REAL),
                                             CMessageBox::EIcon::None);
        pDX->Fail();
        return;
    }
    dValue = dParsed;
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& dValue, double dMinVal, double dMaxVal) {
    if (pDX->HasFailed() || !pDX->m_bSaveAndValidate) {
        return;
    }
    // Both limits are accepted themselves: with 1 to 10, 10 passes and 10.5 is refused.
    if (dValue < dMinVal || dValue > dMaxVal) {
        std::string strText =
            FormatMessage(AfxGetResourceModule().LoadString(AFX_IDP_PARSE_REAL_RANGE),
                          {FormatGeneral(dMinVal, 15), FormatGeneral(dMaxVal, 15)});
        pDX->m_controls.GetMessageBox().Show(strText, CMessageBox::EIcon::Exclamation);
        pDX->Fail();
    }
}

int CDialog::DoModal() {
    if (m_pParent == nullptr) {
        return IDCANCEL;
    }
    m_bEnded = false;
    m_nResult = IDCANCEL;
    int nResult = m_pParent->RunModal(*this);
    // The controls belong to the finished run; without them a later UpdateData returns false.
    m_pControls = nullptr;
    return nResult;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnVScroll(int, unsigned, int) {}

void CDialog::OnOK() {
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    if (m_pControls == nullptr) {
        return false;
    }
    CDataExchange dx(*m_pControls, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.HasFailed();
}

void CDialog::EndDialog(int nResult) {
    // Closes nothing itself: it sets what IsEnded and GetResult hand out.
    m_bEnded = true;
    m_nResult = nResult;
}

void CDialog::DoDataExchange(CDataExchange*) {}

} // namespace mirelo
