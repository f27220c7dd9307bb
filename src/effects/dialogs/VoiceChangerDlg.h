// The voice changer's parameter: the frequency multiplier, checked on OK to lie from 0.5 to 2;
// the spin steps 0.50 to 2.00.
#pragma once

#include "effects/dialogs/EffectDlg.h"

namespace mirelo {

class CVoiceChangerDlg : public CEffectDlg {
public:
    explicit CVoiceChangerDlg(CDialogHost* pParent);

    double m_dFreqRatio = 0.0;

    void ShowParams(const CEffectParams& params) override;
    void TakeParams(CEffectParams& params) const override;
    bool OnInitDialog() override;
    void OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace mirelo
