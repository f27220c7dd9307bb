// The tremolo's parameters: the frequency in Hz, checked on OK to lie from 1 to 100, and the
// level, checked to lie from 0 to 1; the spins step 1 to 100 and 0.00 to 1.00.
#pragma once

#include "effects/dialogs/EffectDlg.h"

namespace mirelo {

class CTremoloDlg : public CEffectDlg {
public:
    explicit CTremoloDlg(CDialogHost* pParent);

    double m_dFrequency = 0.0;
    double m_dLevel = 0.0;

    void ShowParams(const CEffectParams& params) override;
    void TakeParams(CEffectParams& params) const override;
    bool OnInitDialog() override;
    void OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace mirelo
