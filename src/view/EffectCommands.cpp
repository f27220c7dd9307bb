// The five effect commands that ask for their parameters in a dialog.

#include "document/MireloDoc.h"
#include "res/CommandIds.h"
#include "view/MireloView.h"

namespace mirelo {

// The document's method goes in as a member pointer; ApplyToSelection takes it as a callable on
// the document with two 32-bit arguments, the selection's range.
void CMireloView::OnEffectEcho() {
    ApplyToSelection(&CMireloDoc::DoEcho);
}

void CMireloView::OnEffectVibrato() {
    ApplyToSelection(&CMireloDoc::DoVibrato);
}

void CMireloView::OnEffectChorus() {
    ApplyToSelection(&CMireloDoc::DoChorus);
}

void CMireloView::OnEffectTremolo() {
    ApplyToSelection(&CMireloDoc::DoTremolo);
}

void CMireloView::OnEffectVoiceChanger() {
    ApplyToSelection(&CMireloDoc::DoVoiceChanger);
}

void CMireloView::RegisterEffectDialogCommands(CCommandTable& table) {
    // One enabling rule serves all five commands. It and the handlers capture only the view's
    // pointer, nothing local, so they may outlast this call but must not run once the view is
    // gone.
    auto effect = [this](CCmdUI& ui) { ui.Enable(CanApplyEffect()); };
    table.Add(
        ID_EFFECT_ECHO, [this] { OnEffectEcho(); }, effect);
    table.Add(
        ID_EFFECT_VIBRATO, [this] { OnEffectVibrato(); }, effect);
    table.Add(
        ID_EFFECT_CHORUS, [this] { OnEffectChorus(); }, effect);
    table.Add(
        ID_EFFECT_TREMOLO, [this] { OnEffectTremolo(); }, effect);
    table.Add(
        ID_EFFECT_VOICE_CHANGER, [this] { OnEffectVoiceChanger(); }, effect);
}

} // namespace mirelo
