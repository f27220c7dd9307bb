/*
 * Holds the vibrato's integer amplitude and floating-point frequency in two members between
 * ShowParams and TakeParams. Both spins count whole units, so no scaling by 100 takes place in
 * either direction. The members must be set before OnInitDialog, which derives the spin positions
 * from them.
 */
#include "effects/dialogs/VibratoDlg.h"

#include "effects/dialogs/SpinValues.h"
#include "res/EffectDialogs.h"

namespace mirelo {

CVibratoDlg::CVibratoDlg(CDialogHost* pParent) : CEffectDlg(IDD_VIBRATO, pParent) {}

void CVibratoDlg::ShowParams(const CEffectParams& params) {
    const CVibratoParams& p = std::get<CVibratoParams>(params);
    m_nAmplitude = p.nAmplitude;
    m_dFrequency = p.dFrequency;
}

void CVibratoDlg::TakeParams(CEffectParams& params) const {
    CVibratoParams& p = std::get<CVibratoParams>(params);
    p.nAmplitude = m_nAmplitude;
    p.dFrequency = m_dFrequency;
}

bool CVibratoDlg::OnInitDialog() {
    GetControls()->SetSpinRange(IDC_FREQUENCY_SPIN, 1, 100);
    GetControls()->SetSpinPos(IDC_FREQUENCY_SPIN, SpinPosOf(m_dFrequency));
    GetControls()->SetSpinRange(IDC_AMPLITUDE_SPIN, 0, 100);
    // Only 16 bits survive in the position: an amplitude of 65537 would set the spin to 1, with
    // the member unchanged.
    GetControls()->SetSpinPos(IDC_AMPLITUDE_SPIN, SpinPos(m_nAmplitude));
    return CDialog::OnInitDialog();
}

void CVibratoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // No range check follows either exchange, so the spins' limits do not bind typed values.
    DDX_Text(pDX, IDC_AMPLITUDE, m_nAmplitude);
    DDX_Text(pDX, IDC_FREQUENCY, m_dFrequency);
}

void CVibratoDlg::OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) {
    if (nScrollBarID == IDC_FREQUENCY_SPIN) {
        m_dFrequency = nPos;
        // This picks the double overload of IntFieldText, which prints without decimals: position
        // 12 gives "12".
        GetControls()->SetItemText(IDC_FREQUENCY, IntFieldText(m_dFrequency));
    }
    if (nScrollBarID == IDC_AMPLITUDE_SPIN) {
        m_nAmplitude = static_cast<int>(nPos);
        GetControls()->SetItemText(IDC_AMPLITUDE, IntFieldText(m_nAmplitude));
    }
    CDialog::OnVScroll(nSBCode, nPos, nScrollBarID);
}

} // namespace mirelo
