// The tremolo's parameters: the frequency in Hz, checked on OK to lie from 1 to 100, and the
// level, checked to lie from 0 to 1; the spins step 1 to 100 and 0.00 to 1.00.
#pragma once

#include "platform/Dialog.h"

namespace mirelo {

class CTremoloDlg : public CDialog {
public:
    explicit CTremoloDlg(CDialogHost* pParent);

    double m_dFrequency = 0.0;
    double m_dLevel = 0.0;

    bool OnInitDialog() override;
    void OnVScroll(int nSBCode, unsigned nPos, int nScrollBarID) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace mirelo
