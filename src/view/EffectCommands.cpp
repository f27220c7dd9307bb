// The five effect commands that ask for their parameters in a dialog.

#include "document/MireloDoc.h"
#include "res/CommandIds.h"
#include "view/MireloView.h"

namespace mirelo {

void CMireloView::OnEffectEcho() {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    m_doc.DoEcho(dwStart, dwLength);
}

void CMireloView::OnEffectVibrato() {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    m_doc.DoVibrato(dwStart, dwLength);
}

void CMireloView::OnEffectChorus() {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    m_doc.DoChorus(dwStart, dwLength);
}

void CMireloView::OnEffectTremolo() {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    m_doc.DoTremolo(dwStart, dwLength);
}

void CMireloView::OnEffectVoiceChanger() {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    m_doc.DoVoiceChanger(dwStart, dwLength);
}

void CMireloView::RegisterEffectDialogCommands(CCommandTable& table) {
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
