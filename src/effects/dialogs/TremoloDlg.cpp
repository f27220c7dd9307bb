/*
 * Passes the tremolo's frequency and level from the record to two members and back, with the edit
 * fields and the spins changing the members in between. The frequency spin counts in whole units
 * and the level spin in hundredths, which is why they use different conversions. OnInitDialog
 * depends on ShowParams having set the members.
 */
#include "effects/dialogs/TremoloDlg.h"

#include "effects/dialogs/SpinValues.h"
#include "res/EffectDialogs.h"

namespace mirelo {

CTremoloDlg::CTremoloDlg(CDialogHost* pParent) : CEffectDlg(IDD_TREMOLO, pParent) {}

void CTremoloDlg::ShowParams(const CEffectParams& params) {
    const CTremoloParams& p = std::get<CTremoloParams>(params);
    m_dFrequency = p.dFrequency;
    m_dLevel = p.dLevel;
}

void CTremoloDlg::TakeParams(CEffectParams& params) const {
    CTremoloParams& p = std::get<CTremoloParams>(params);
    p.dFrequency = m_dFrequency;
    p.dLevel = m_dLevel;
}

bool CTremoloDlg::OnInitDialog() {
    GetControls()->SetSpinRange(IDC_FREQUENCY_SPIN, 1, 100);
    // The fraction is dropped for the position only: 7.5 puts the spin at 7 while the member stays
    // 7.5.
    GetControls()->SetSpinPos(IDC_FREQUENCY_SPIN, SpinPosOf(m_dFrequency));
    GetControls()->SetSpinRange(IDC_TREMOLO_LEVEL_SPIN, 0, 100);
    GetControls()->SetSpinPos(IDC_TREMOLO_LEVEL_SPIN, SpinPosOfHundredths(m_dLevel));
    return CDialog::OnInitDialog();
}

void CTremoloDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FREQUENCY, m_dFrequency);
    // Each check follows its own field's exchange, before the next field is read. The limits match
    // the spin's range of 1 to 100, so a value set by the spin passes.
    DDV_MinMaxDouble(pDX, m_dFrequency, 1.0, 100.0);
    DDX_Text(pDX, IDC_TREMOLO_LEVEL, m_dLevel);
    DDV_MinMaxDouble(pDX, m_dLevel, 0.0, 1.0);
}

void CTremoloDlg::OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) {
    if (nScrollBarID == IDC_FREQUENCY_SPIN) {
        // A spin step replaces any typed fraction with a whole number.
        m_dFrequency = nPos;
        GetControls()->SetItemText(IDC_FREQUENCY, IntFieldText(m_dFrequency));
    }
    if (nScrollBarID == IDC_TREMOLO_LEVEL_SPIN) {
        m_dLevel = nPos * 0.01;
        GetControls()->SetItemText(IDC_TREMOLO_LEVEL, HundredthsFieldText(m_dLevel));
    }
    CDialog::OnVScroll(nSBCode, nPos, nScrollBarID);
}

} // namespace mirelo
