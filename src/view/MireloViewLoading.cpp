// The view while its document reads a sound in the background: the timer repaints what has
// come in, a long read shows its progress in the status bar, and a read that fails brings back
// the place the view had on the sound before.

#include <algorithm>

#include "document/MireloDoc.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "res/Strings.h"
#include "view/MireloView.h"

namespace mirelo {

namespace {

// Often enough that the overview visibly fills in, rarely enough that its repaints cost little.
constexpr int kLoadTickMs = 50;
// A read still going on after this many ticks (about a second) shows its progress.
constexpr int kProgressAfterTicks = 20;

} // namespace

void CMireloView::BeginLoadDisplay() {
    if (!m_doc.IsLoading()) {
        // A sound read whole at once replaced a load still under way: its display ends.
        if (m_bLoadTimer || m_placeBeforeLoad) {
            OnLoadEnd(true);
        }
        return;
    }
    // A second open while the first still reads keeps the place before the first.
    if (!m_placeBeforeLoad) {
        m_placeBeforeLoad = CPlace{m_nFirstFrame,        m_nAnchorX,          m_nCurrentX,
                                   m_nSelPane,           m_nCursorFrame,      m_nZoomLevel,
                                   m_bSelectionInFrames, m_ullSelAnchorFrame, m_ullSelEndFrame};
    }
    m_nLoadTicks = 0;
    if (m_pWindow != nullptr) {
        m_pWindow->SetTimer(kLoadTickMs);
        m_bLoadTimer = true;
    }
}

bool CMireloView::PollLoading() {
    if (!m_bLoadTimer) {
        return false;
    }
    if (!m_doc.PollLoad()) {
        // Settled: the document's listener has ended the display.
        return true;
    }
    if (++m_nLoadTicks >= kProgressAfterTicks && m_doc.GetDataSize() != 0) {
        const std::uint64_t ullPercent =
            std::uint64_t{m_doc.GetReadyBytes()} * 100 / m_doc.GetDataSize();
        m_frame.ShowStatusText(FormatMessage(LoadString(IDS_LOADING_PROGRESS),
                                             {FormatInt(static_cast<long long>(ullPercent))}));
    }
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
    }
    return true;
}

void CMireloView::OnLoadEnd(bool bComplete) {
    if (m_bLoadTimer && m_pWindow != nullptr) {
        m_pWindow->KillTimer();
    }
    if (m_nLoadTicks >= kProgressAfterTicks) {
        m_frame.ShowStatusText("");
    }
    m_bLoadTimer = false;
    m_nLoadTicks = 0;
    if (!bComplete && m_placeBeforeLoad) {
        const CPlace& place = *m_placeBeforeLoad;
        m_nAnchorX = place.nAnchorX;
        m_nCurrentX = place.nCurrentX;
        m_nSelPane = place.nSelPane;
        m_nZoomLevel = place.nZoomLevel;
        m_bSelectionInFrames = place.bSelectionInFrames;
        m_ullSelAnchorFrame = place.ullSelAnchorFrame;
        m_ullSelEndFrame = place.ullSelEndFrame;
        // The thumb where the scroll model puts that first frame.
        SetFirstFrame(place.nFirstFrame);
        SetCursor(place.nCursorFrame);
    }
    m_placeBeforeLoad.reset();
    // The summary the reading threads built holds the sound now whole; the sound before is
    // another.
    if (!bComplete || !m_doc.TakeLoadedSummary(m_summary)) {
        m_summary.Invalidate();
    }
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
    }
}

} // namespace mirelo
