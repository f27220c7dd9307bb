/*
 * Drives one dialog through init, typing and OK in a single call, with no event loop.
 */
#include "cli/CliDialogHost.h"

namespace mirelo::cli {

int CCliDialogHost::RunModal(CDialog& dialog) {
    CCliDialogControls controls;
    dialog.AttachControls(&controls);
    dialog.OnInitDialog();
    for (const auto& [nID, strText] : m_typed) {
        controls.SetItemText(nID, strText);
    }
    dialog.OnOK();
    // A dialog still open after OnOK has refused a text.
    m_bRefused = !dialog.IsEnded();
    if (m_bRefused) {
        m_nRefusedField = controls.GetFocusItem();
        m_strRefusal = controls.GetMessage();
        dialog.OnCancel();
    }
    return dialog.GetResult();
}

} // namespace mirelo::cli
