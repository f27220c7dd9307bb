/*
 * Edits a single value, the voice changer's speed ratio, which lives in one member between
 * ShowParams and TakeParams. The segment and crossfade lengths and the channel mode in the same
 * record are left untouched.
 */
#include "effects/dialogs/VoiceChangerDlg.h"

#include "effects/dialogs/SpinValues.h"
#include "res/EffectDialogs.h"

namespace mirelo {

CVoiceChangerDlg::CVoiceChangerDlg(CDialogHost* pParent) : CEffectDlg(IDD_VOICE_CHANGER, pParent) {}

void CVoiceChangerDlg::ShowParams(const CEffectParams& params) {
    const CVoiceChangerParams& p = std::get<CVoiceChangerParams>(params);
    m_dFreqRatio = p.dSpeedRatio;
}

void CVoiceChangerDlg::TakeParams(CEffectParams& params) const {
    CVoiceChangerParams& p = std::get<CVoiceChangerParams>(params);
    p.dSpeedRatio = m_dFreqRatio;
}

bool CVoiceChangerDlg::OnInitDialog() {
    GetControls()->SetSpinRange(IDC_VOICE_RATIO_SPIN, 50, 200);
    // Taken from the member, so ShowParams must have run; a ratio of 0.759 gives position 75.
    GetControls()->SetSpinPos(IDC_VOICE_RATIO_SPIN, SpinPosOfHundredths(m_dFreqRatio));
    return CDialog::OnInitDialog();
}

void CVoiceChangerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VOICE_RATIO, m_dFreqRatio);
    // The same limits as the spin's 50 to 200 hundredths, applied here to typed text as well.
    DDV_MinMaxDouble(pDX, m_dFreqRatio, 0.5, 2.0);
}

void CVoiceChangerDlg::OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) {
    if (nScrollBarID == IDC_VOICE_RATIO_SPIN) {
        m_dFreqRatio = nPos * 0.01;
        GetControls()->SetItemText(IDC_VOICE_RATIO, HundredthsFieldText(m_dFreqRatio));
    }
    CDialog::OnVScroll(nSBCode, nPos, nScrollBarID);
}

} // namespace mirelo
