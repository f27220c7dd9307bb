// The chorus's parameters: the frequency multiplier of the shifted copy and its mix level. The
// fields take any number; the spins step 0.50 to 2.00 and 0.00 to 1.00.
#pragma once

#include "effects/dialogs/EffectDlg.h"

namespace mirelo {

class CChorusDlg : public CEffectDlg {
public:
    explicit CChorusDlg(CDialogHost* pParent);

    double m_dFreqRatio = 0.0;
    double m_dMixLevel = 0.0;

    void ShowParams(const CEffectParams& params) override;
    void TakeParams(CEffectParams& params) const override;
    bool OnInitDialog() override;
    void OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace mirelo
