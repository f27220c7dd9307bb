// The echo's parameters: the number of echoes and the mix level (the first echo's gain). The
// fields take any number (an integer for the count); the spins step 1 to 20 and 0.00 to 1.00.
#pragma once

#include "effects/dialogs/EffectDlg.h"

namespace mirelo {

class CEchoDlg : public CEffectDlg {
public:
    explicit CEchoDlg(CDialogHost* pParent);

    int m_nEchoCount = 0;
    double m_dMixLevel = 0.0;

    void ShowParams(const CEffectParams& params) override;
    void TakeParams(CEffectParams& params) const override;
    bool OnInitDialog() override;
    void OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace mirelo
