// The effect commands that ask for their parameters in a dialog: one per row of the effect
// table, each on the selection.

#include "document/MireloDoc.h"
#include "effects/EffectTable.h"
#include "view/MireloView.h"

namespace mirelo {

void CMireloView::OnEffect(const CEffectRow& effect) {
    ApplyToSelection([&effect](CMireloDoc& doc, std::uint32_t dwStart, std::uint32_t dwLength) {
        doc.DoEffect(effect, dwStart, dwLength);
    });
}

void CMireloView::RegisterEffectDialogCommands(CCommandTable& table) {
    auto effect = [this](CCmdUI& ui) { ui.Enable(CanApplyEffect()); };
    for (const CEffectRow& row : g_aEffects) {
        table.Add(
            row.nCommandId, [this, &row] { OnEffect(row); }, effect);
    }
}

} // namespace mirelo
