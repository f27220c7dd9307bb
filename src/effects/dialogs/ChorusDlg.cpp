/*
 * Carries the chorus's speed ratio and mix gain between the parameter record, two members, the
 * edit fields and the spins. ShowParams has to run before OnInitDialog, which takes the spin
 * positions from the members, and TakeParams hands back whatever the members hold by then.
 */
#include "effects/dialogs/ChorusDlg.h"

#include "effects/dialogs/SpinValues.h"
#include "res/EffectDialogs.h"

namespace mirelo {

CChorusDlg::CChorusDlg(CDialogHost* pParent) : CEffectDlg(IDD_CHORUS, pParent) {}

void CChorusDlg::ShowParams(const CEffectParams& params) {
    // std::get throws std::bad_variant_access when the record holds another effect's parameters.
    const CChorusParams& p = std::get<CChorusParams>(params);
    m_dFreqRatio = p.dSpeedRatio;
    m_dMixLevel = p.dMixGain;
}

void CChorusDlg::TakeParams(CEffectParams& params) const {
    CChorusParams& p = std::get<CChorusParams>(params);
    p.dSpeedRatio = m_dFreqRatio;
    p.dMixGain = m_dMixLevel;
}

bool CChorusDlg::OnInitDialog() {
    GetControls()->SetSpinRange(IDC_FREQUENCY_SPIN, 50, 200);
    // Positions count hundredths and are truncated, not rounded: a ratio of 1.259 gives position
    // 125.
    GetControls()->SetSpinPos(IDC_FREQUENCY_SPIN, SpinPosOfHundredths(m_dFreqRatio));
    GetControls()->SetSpinRange(IDC_MIX_LEVEL_SPIN, 0, 100);
    GetControls()->SetSpinPos(IDC_MIX_LEVEL_SPIN, SpinPosOfHundredths(m_dMixLevel));
    return CDialog::OnInitDialog();
}

void CChorusDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FREQUENCY, m_dFreqRatio);
    DDX_Text(pDX, IDC_MIX_LEVEL, m_dMixLevel);
}

void CChorusDlg::OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) {
    if (nScrollBarID == IDC_FREQUENCY_SPIN) {
        // Position 125 becomes 1.25, and the field then reads "1.25".
        m_dFreqRatio = nPos * 0.01;
        GetControls()->SetItemText(IDC_FREQUENCY, HundredthsFieldText(m_dFreqRatio));
    }
    if (nScrollBarID == IDC_MIX_LEVEL_SPIN) {
        m_dMixLevel = nPos * 0.01;
        GetControls()->SetItemText(IDC_MIX_LEVEL, HundredthsFieldText(m_dMixLevel));
    }
    CDialog::OnVScroll(nSBCode, nPos, nScrollBarID);
}

} // namespace mirelo
