/*
 * Plays a test's script against a dialog without showing a window. RunModal gives the dialog a
 * fresh set of recorded controls, lets it initialise, and turns each action into a change of the
 * controls or a call of the dialog's handlers. The controls stay in the host's list afterwards,
 * together with the result.
 */
#include "support/ScriptedDialog.h"

#include <algorithm>

namespace mirelo::test {

void CScriptedControls::SetSpinRange(int nID, int nLower, int nUpper) {
    CScriptedSpin& spin = m_spins[nID];
    spin.nLower = nLower;
    spin.nUpper = nUpper;
    // The bounds may come in either order, so they are sorted first: with 10 and 1, a position of
    // 0 becomes 1.
    spin.nPos = std::clamp(spin.nPos, std::min(nLower, nUpper), std::max(nLower, nUpper));
}

void CScriptedControls::SetSpinPos(int nID, int nPos) {
    CScriptedSpin& spin = m_spins[nID];
    spin.nPos =
        std::clamp(nPos, std::min(spin.nLower, spin.nUpper), std::max(spin.nLower, spin.nUpper));
}

void CScriptedControls::ClickSpin(CDialog& dialog, int nID, int nDelta) {
    CScriptedSpin& spin = m_spins[nID];
    spin.nPos = std::clamp(spin.nPos + nDelta, spin.nLower, spin.nUpper);
    constexpr int SB_THUMBPOSITION = 4;
    // The dialog is notified even when the position was already at the end of its range and did
    // not move.
    dialog.OnVScroll(SB_THUMBPOSITION, static_cast<unsigned>(spin.nPos), nID);
}

int CScriptedDialogHost::RunModal(CDialog& dialog) {
    std::vector<CDialogAction> aActions;
    // The number of earlier runs is the index of this run's script, so it is read before the new
    // run is added.
    if (m_aRuns.size() < m_aScripts.size()) {
        aActions = m_aScripts[m_aRuns.size()];
    }
    m_aRuns.emplace_back();
    CScriptedControls& controls = m_aRuns.back();
    controls.m_nTemplateID = dialog.GetTemplateID();
    dialog.AttachControls(&controls);
    dialog.OnInitDialog();
    controls.m_textsAfterInit = controls.m_texts;
    for (const CDialogAction& action : aActions) {
        switch (action.eKind) {
        case CDialogAction::EKind::Type:
            controls.SetItemText(action.nID, action.strText);
            break;
        case CDialogAction::EKind::SpinUp:
            controls.ClickSpin(dialog, action.nID, 1);
            break;
        case CDialogAction::EKind::SpinDown:
            controls.ClickSpin(dialog, action.nID, -1);
            break;
        case CDialogAction::EKind::Ok:
            dialog.OnOK();
            break;
        case CDialogAction::EKind::Cancel:
            dialog.OnCancel();
            break;
        }
        if (dialog.IsEnded()) {
            break;
        }
    }
    if (!dialog.IsEnded()) {
        dialog.OnCancel();
    }
    controls.m_nResult = dialog.GetResult();
    return controls.m_nResult;
}

} // namespace mirelo::test
