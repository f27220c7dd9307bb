// The vibrato's parameters: the amplitude and the frequency in Hz. The fields take any number
// (an integer for the amplitude); the spins step 0 to 100 and 1 to 100 Hz.
#pragma once

#include "effects/dialogs/EffectDlg.h"

namespace mirelo {

class CVibratoDlg : public CEffectDlg {
public:
    explicit CVibratoDlg(CDialogHost* pParent);

    int m_nAmplitude = 0;
    double m_dFrequency = 0.0;

    void ShowParams(const CEffectParams& params) override;
    void TakeParams(CEffectParams& params) const override;
    bool OnInitDialog() override;
    void OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace mirelo
