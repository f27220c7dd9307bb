// An effect's parameter dialog: shows the fields of an effect's parameter record (a record of
// the dialog's own effect) and, once confirmed, puts what the fields hold back into it; the
// record's other values are not the dialog's. MakeEffectDialog gives the dialog of a row of
// the effect table.
#pragma once

#include <memory>

#include "effects/EffectParams.h"
#include "effects/EffectTable.h"
#include "platform/Dialog.h"

namespace mirelo {

class CEffectDlg : public CDialog {
public:
    using CDialog::CDialog;

    virtual void ShowParams(const CEffectParams& params) = 0;
    virtual void TakeParams(CEffectParams& params) const = 0;
};

// The dialog of the row's template; none for a template that is no effect's dialog.
std::unique_ptr<CEffectDlg> MakeEffectDialog(const CEffectRow& effect, CDialogHost* pParent);

} // namespace mirelo
