// The view's editing commands: delete and reverse here; the effects with dialogs are in
// MireloViewEffects.cpp.

#include "document/MireloDoc.h"
#include "platform/FrameReports.h"
#include "res/CommandIds.h"
#include "view/MireloView.h"

namespace mirelo {

// Turns the selected byte range into frames for the cursor, then removes the bytes. With 4-byte
// frames, a range at byte 400 of 200 bytes is frames 100 to 149: a cursor at 120 goes to 100, one
// at 180 to 130.
void CMireloView::OnEditDelete() {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    if (dwLength == 0) {
        return;
    }
    const unsigned uFrameBytes = GetBytesPerFrame();
    MoveCursorOverRemoval(dwStart / uFrameBytes, dwLength / uFrameBytes);
    // OnUpdate invalidates the summary from this offset on, so what lies before the cut is kept.
    // It must go back to 0 afterwards, or a later update would keep stale data.
    m_dwUnchangedBytes = dwStart;
    m_doc.DeleteRange(dwStart, dwLength);
    m_dwUnchangedBytes = 0;
    AfterLengthChange();
}

void CMireloView::AfterLengthChange() {
    m_frame.ShowDataSize(m_doc.GetDataSize());
    if (m_pWindow != nullptr) {
        m_pWindow->SetScrollPos(0, true);
    }
    m_nAnchorX = m_nCurrentX;
    m_nFirstFrame = 0;
    m_nSelPane = 0;
    m_frame.ShowTimeAndFrequency(0.0, 0.0);
}

bool CMireloView::CanEditDelete() {
    return GetSelectionLength() != 0;
}

bool CMireloView::CanApplyEffect() {
    return m_doc.HasData();
}

void CMireloView::OnEffectReverse() {
    ApplyToSelection(&CMireloDoc::DoReverse);
}

// The handlers capture this, so the table must not call them once the view is gone.
void CMireloView::RegisterCommands(CCommandTable& table) {
    table.Add(
        ID_EDIT_DELETE, [this] { OnEditDelete(); },
        [this](CCmdUI& ui) { ui.Enable(CanEditDelete()); });
    auto effect = [this](CCmdUI& ui) { ui.Enable(CanApplyEffect()); };
    table.Add(
        ID_EFFECT_REVERSE, [this] { OnEffectReverse(); }, effect);
    RegisterEffectDialogCommands(table);
    RegisterTransportCommands(table);
    RegisterClipboardCommands(table);
    RegisterZoomCommands(table);
}

} // namespace mirelo
