// The view's clipboard commands: cut, copy and paste of the selection through the system's
// clipboard, as complete WAV files in the sound's format.

#include <algorithm>

#include "document/MireloDoc.h"
#include "platform/Clipboard.h"
#include "platform/FrameReports.h"
#include "res/CommandIds.h"
#include "res/Strings.h"
#include "view/MireloView.h"

namespace mirelo {

bool CMireloView::CopySelection() {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    std::vector<std::uint8_t> aBytes;
    // The tests run left to right: without a clipboard or with an empty range no copy is built,
    // and aBytes is offered only after CopyAsWave has succeeded.
    if (m_pClipboard == nullptr || dwLength == 0 || !m_doc.CopyAsWave(dwStart, dwLength, aBytes)) {
        return false;
    }
    if (!m_pClipboard->SetWave(aBytes)) {
        m_doc.ShowClipboardFailure(IDS_CLIP_COPY_FAILED);
        return false;
    }
    return true;
}

// The result can be dropped: nothing follows a copy, and a refused SetWave has already been
// reported.
void CMireloView::OnEditCopy() {
    CopySelection();
}

bool CMireloView::CanEditCopy() {
    return m_pClipboard != nullptr && GetSelectionLength() != 0;
}

void CMireloView::OnEditCut() {
    // The sound leaves only once the clipboard holds it.
    if (CopySelection()) {
        OnEditDelete();
    }
}

bool CMireloView::CanEditCut() {
    return CanEditCopy();
}

void CMireloView::OnEditPaste() {
    if (m_pClipboard == nullptr) {
        return;
    }
    std::vector<std::uint8_t> aBytes;
    if (!m_pClipboard->GetWave(aBytes)) {
        m_doc.ShowClipboardFailure(IDS_CLIP_NO_SOUND);
        return;
    }
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    if (dwLength == 0) {
        // At the cursor, kept inside the sound.
        const std::uint64_t ullFrame =
            std::min<std::uint64_t>(m_nCursorFrame.value_or(0), GetFrameCount());
        // At 4 bytes a frame, a cursor on frame 100 gives byte 400; in a sound of 50 frames the
        // limit gives byte 200, its end.
        dwStart = static_cast<std::uint32_t>(ullFrame * GetBytesPerFrame());
    }
    // The bytes before dwStart stay as they are, whether the paste replaces or inserts. The mark
    // is set before the edit and cleared whether or not it succeeded, since it holds for this edit
    // alone.
    m_dwUnchangedBytes = dwStart;
    const bool bPasted = m_doc.PasteWave(aBytes, dwStart, dwLength);
    m_dwUnchangedBytes = 0;
    if (bPasted) {
        AfterLengthChange();
    }
}

bool CMireloView::CanEditPaste() {
    // The null test must come before HasWave, which goes last so that the clipboard is asked only
    // when the other conditions hold.
    return m_pClipboard != nullptr && m_doc.HasData() && m_nTransport == 0 &&
           !m_doc.IsDeviceOpen() && m_pClipboard->HasWave();
}

void CMireloView::RegisterClipboardCommands(CCommandTable& table) {
    table.Add(
        ID_EDIT_CUT, [this] { OnEditCut(); }, [this](CCmdUI& ui) { ui.Enable(CanEditCut()); });
    table.Add(
        ID_EDIT_COPY, [this] { OnEditCopy(); }, [this](CCmdUI& ui) { ui.Enable(CanEditCopy()); });
    table.Add(
        ID_EDIT_PASTE, [this] { OnEditPaste(); },
        [this](CCmdUI& ui) { ui.Enable(CanEditPaste()); });
}

} // namespace mirelo
