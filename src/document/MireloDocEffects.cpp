// The effect commands with a dialog: a new dialog with the row's defaults every time, then, on
// OK, the shared effect flow with the row's routine and the confirmed values.
#include "document/MireloDoc.h"
#include "effects/EffectTable.h"
#include "effects/dialogs/EffectDlg.h"

namespace mirelo {

void CMireloDoc::DoEffect(const CEffectRow& effect, std::uint32_t dwStart, std::uint32_t dwLength) {
    std::unique_ptr<CEffectDlg> pDlg = MakeEffectDialog(effect, m_pDialogHost);
    if (!pDlg) {
        return;
    }
    pDlg->ShowParams(effect.defaults);
    if (pDlg->DoModal() != IDOK) {
        return;
    }
    CEffectParams params = effect.defaults;
    pDlg->TakeParams(params);
    CChange change;
    change.eKind = EChange::Effect;
    change.nEffect = static_cast<int>(&effect - g_aEffects);
    change.params = params;
    RunEffect(
        dwStart, dwLength,
        [&](const CEffectSource& source, std::uint8_t* pBlock, std::int64_t llStart,
            std::int64_t llFrames) {
            return effect.pfnApply(source, pBlock, params, llStart, llFrames);
        },
        &change);
}

} // namespace mirelo
