// The view's keys for the transport: Space plays and stops.
//
// Space plays what the user has chosen: the selection, or from the cursor (frame 0 before the
// first click) to the end of the sound; the playback is followed page by page in the detail
// pane. Pressed while a device plays or records, Space stops it, as the stop command does. A
// held Space does not repeat: it would start and stop in turn.

#include "document/MireloDoc.h"
#include "view/MireloView.h"

namespace mirelo {

bool CMireloView::OnPlayKey(int nKey, unsigned uFlags) {
    if (nKey != VK_SPACE || uFlags != 0) {
        return false;
    }
    if (m_nTransport != 0) {
        OnPcmStop();
        return true;
    }
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    if (dwLength == 0) {
        const std::uint64_t ullFrame = m_nCursorFrame.value_or(0);
        if (ullFrame >= GetFrameCount()) {
            // Nothing lies after the cursor.
            return true;
        }
        // Below the frame count, so inside the sound's 32-bit size.
        dwStart = static_cast<std::uint32_t>(ullFrame * GetBytesPerFrame());
        dwLength = m_doc.GetDataSize() - dwStart;
    }
    StartPlayback(dwStart, dwLength, true);
    return true;
}

} // namespace mirelo
