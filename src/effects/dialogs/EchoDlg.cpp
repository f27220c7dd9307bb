/*
 * Edits the echo's count and first gain by way of two members, which the record, the edit fields
 * and the spins all read or write. The members must be filled by ShowParams before OnInitDialog
 * positions the spins.
 */
#include "effects/dialogs/EchoDlg.h"

#include "effects/dialogs/SpinValues.h"
#include "res/EffectDialogs.h"

namespace mirelo {

CEchoDlg::CEchoDlg(CDialogHost* pParent) : CEffectDlg(IDD_ECHO, pParent) {}

void CEchoDlg::ShowParams(const CEffectParams& params) {
    const CEchoParams& p = std::get<CEchoParams>(params);
    m_nEchoCount = p.nEchoCount;
    m_dMixLevel = p.dFirstGain;
}

void CEchoDlg::TakeParams(CEffectParams& params) const {
    // Only these two values are overwritten, so the caller's record keeps its others.
    CEchoParams& p = std::get<CEchoParams>(params);
    p.nEchoCount = m_nEchoCount;
    p.dFirstGain = m_dMixLevel;
}

bool CEchoDlg::OnInitDialog() {
    GetControls()->SetSpinRange(IDC_MIX_LEVEL_SPIN, 0, 100);
    GetControls()->SetSpinPos(IDC_MIX_LEVEL_SPIN, SpinPosOfHundredths(m_dMixLevel));
    GetControls()->SetSpinRange(IDC_ECHO_COUNT_SPIN, 1, 20);
    // SpinPos keeps the low 16 bits as a signed value, so a count of 40000 would give position
    // -25536; the member itself stays 40000.
    GetControls()->SetSpinPos(IDC_ECHO_COUNT_SPIN, SpinPos(m_nEchoCount));
    return CDialog::OnInitDialog();
}

void CEchoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ECHO_COUNT, m_nEchoCount);
    DDX_Text(pDX, IDC_MIX_LEVEL, m_dMixLevel);
}

void CEchoDlg::OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) {
    if (nScrollBarID == IDC_MIX_LEVEL_SPIN) {
        // The member and the text are set together, so both show the spin's value: position 35
        // gives 0.35 and "0.35".
        m_dMixLevel = nPos * 0.01;
        GetControls()->SetItemText(IDC_MIX_LEVEL, HundredthsFieldText(m_dMixLevel));
    }
    if (nScrollBarID == IDC_ECHO_COUNT_SPIN) {
        m_nEchoCount = static_cast<int>(nPos);
        GetControls()->SetItemText(IDC_ECHO_COUNT, IntFieldText(m_nEchoCount));
    }
    CDialog::OnVScroll(nSBCode, nPos, nScrollBarID);
}

} // namespace mirelo
