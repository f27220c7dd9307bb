// The view's name and value for screen readers, from the selection, the cursor and the zoom.

#include "document/MireloDoc.h"
#include "platform/FrameReports.h"
#include "view/MireloView.h"
#include "view/ViewAccessText.h"

namespace mirelo {

CViewAccessText CMireloView::GetAccessText() {
    CViewAccessFacts facts;
    facts.dwRate = m_frame.GetSamplesPerSec();
    facts.ullFrames = GetFrameCount();
    const unsigned uFrameBytes = GetBytesPerFrame();
    if (uFrameBytes != 0) {
        std::uint32_t dwStart = 0;
        std::uint32_t dwLength = 0;
        GetSelectedRange(dwStart, dwLength);
        facts.ullSelectionStart = dwStart / uFrameBytes;
        facts.ullSelectionLength = dwLength / uFrameBytes;
    }
    facts.ullCursorFrame = m_nCursorFrame.value_or(0);
    facts.nZoomLevel = m_nZoomLevel;
    return MakeViewAccessText(facts);
}

} // namespace mirelo
