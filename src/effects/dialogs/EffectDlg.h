// An effect's parameter dialog, made of the fields of the effect's row: each field's edit
// shows one member of the parameter record, its spin steps that value within the spin's range,
// and OK reads the fields in the row's order, refusing a text that is no number (no integer,
// for an integer member) or a value outside the field's accepted range, with the focus back on
// that field. ShowParams fills the fields from a record of the row's kind; once the dialog is
// confirmed, TakeParams puts what they hold back into a record; its other values are not the
// dialog's. MakeEffectDialog gives the dialog of a row of the effect table.
#pragma once

#include <memory>
#include <vector>

#include "effects/EffectParams.h"
#include "effects/EffectTable.h"
#include "platform/Dialog.h"

namespace mirelo {

class CEffectDlg : public CDialog {
public:
    // The row outlives the dialog.
    CEffectDlg(const CEffectRow& effect, CDialogHost* pParent);

    void ShowParams(const CEffectParams& params);
    void TakeParams(CEffectParams& params) const;
    bool OnInitDialog() override;
    void OnVScroll(int nSBCode, unsigned uPos, int nScrollBarID) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // What a field holds: the integer of an integer member, the number of any other.
    struct CFieldValue {
        int nValue = 0;
        double dValue = 0.0;
    };

    const CEffectRow& m_effect;
    std::vector<CFieldValue> m_aValues;
};

// The dialog of the row's template; none for a template the resources do not hold.
std::unique_ptr<CEffectDlg> MakeEffectDialog(const CEffectRow& effect, CDialogHost* pParent);

} // namespace mirelo
