// The cursor and the selection from the keyboard.
//
// A press and release at one place in a pane set the cursor at the frame under it; the cursor
// shows as a one-pixel inverted line in both panes while the selection is empty, and its time
// in the status bar's first pane. There is none before the first click on a sound, so a sound
// no one clicked looks as it always did. Shift+Right and Shift+Left move the selection's moving
// end by one frame at zoom level 0 and by one pixel's frames at the others, Shift+Home and
// Shift+End to the start and the end of the sound: from the anchor of the selection there is,
// or else from the cursor (frame 0 without one), which becomes the anchor. Ctrl+A selects the
// whole sound and Esc clears the selection. A selection made from the keys is held in frames.
//
// The keys draw by inversion, as a drag does: the old band and cursor are inverted away, the
// new ones over, and the overview is never repainted. The readouts are shown only after that:
// showing them may paint the view at once, which between the two inversions would leave a
// mark drawn twice.

#include <algorithm>

#include "document/MireloDoc.h"
#include "platform/Format.h"
#include "platform/FrameReports.h"
#include "res/Strings.h"
#include "view/MireloView.h"

namespace mirelo {

namespace {

// The lanes of a pane: the pane itself for a mono sound, both lanes for a stereo one.
int PaneLanes(const CMireloView& view, bool bOverview, bool bStereo, CRect (&aRc)[2]) {
    if (!bStereo) {
        aRc[0] = bOverview ? view.m_rcOverview : view.m_rcDetail;
        return 1;
    }
    aRc[0] = bOverview ? view.m_rcOverviewUpper : view.m_rcDetailUpper;
    aRc[1] = bOverview ? view.m_rcOverviewLower : view.m_rcDetailLower;
    return 2;
}

} // namespace

bool CMireloView::HasSelection() {
    return IsFrameSelection() ? m_ullSelAnchorFrame != m_ullSelEndFrame : m_nAnchorX != m_nCurrentX;
}

void CMireloView::SetFrameSelection(std::uint64_t ullAnchor, std::uint64_t ullEnd) {
    if (m_nSelPane == 0) {
        m_nSelPane = m_frame.GetChannels() == 1 ? 4 : 5;
    }
    m_bSelectionInFrames = true;
    m_ullSelAnchorFrame = ullAnchor;
    m_ullSelEndFrame = ullEnd;
    m_nAnchorX = m_nCurrentX;
}

void CMireloView::ClearSelection() {
    m_nAnchorX = m_nCurrentX;
    m_nSelPane = 0;
    m_bSelectionInFrames = false;
}

bool CMireloView::HoldDetailSelectionInFrames() {
    if (IsFrameSelection() || m_nSelPane < 4 || m_nSelPane > 6 || m_nAnchorX == m_nCurrentX) {
        return false;
    }
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    GetSelectionFrames(ullFirst, ullCount);
    if (m_nAnchorX < m_nCurrentX) {
        SetFrameSelection(ullFirst, ullFirst + ullCount);
    } else {
        SetFrameSelection(ullFirst + ullCount, ullFirst);
    }
    return true;
}

void CMireloView::GetSelectionEnds(std::uint64_t& ullAnchor, std::uint64_t& ullEnd) {
    if (IsFrameSelection()) {
        ullAnchor = m_ullSelAnchorFrame;
        ullEnd = m_ullSelEndFrame;
        return;
    }
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    GetSelectionFrames(ullFirst, ullCount);
    if (ullCount == 0) {
        ullAnchor = m_nCursorFrame.value_or(0);
        ullEnd = ullAnchor;
    } else if (m_nAnchorX < m_nCurrentX) {
        ullAnchor = ullFirst;
        ullEnd = ullFirst + ullCount;
    } else {
        ullAnchor = ullFirst + ullCount;
        ullEnd = ullFirst;
    }
}

void CMireloView::GetSelectionFrames(std::uint64_t& ullFirst, std::uint64_t& ullCount) {
    if (IsFrameSelection()) {
        ullFirst = std::min(m_ullSelAnchorFrame, m_ullSelEndFrame);
        ullCount = std::max(m_ullSelAnchorFrame, m_ullSelEndFrame) - ullFirst;
        return;
    }
    const std::uint64_t m =
        static_cast<std::uint64_t>(std::max(std::min(m_nAnchorX, m_nCurrentX), 0));
    const std::uint64_t d = static_cast<std::uint64_t>(std::abs(m_nAnchorX - m_nCurrentX));
    const std::uint64_t ullScroll = static_cast<std::uint64_t>(std::max(m_nFirstFrame, 0));
    ullFirst = 0;
    ullCount = 0;
    if (m_nSelPane >= 1 && m_nSelPane <= 3) {
        ullFirst = m * m_nFramesPerColumn;
        ullCount = d * m_nFramesPerColumn;
    } else if (m_nSelPane >= 4 && m_nSelPane <= 6 && m_nZoomLevel == 0) {
        ullFirst = ullScroll + m / 2;
        ullCount = d / 2;
    } else if (m_nSelPane >= 4 && m_nSelPane <= 6) {
        // An end at the column after the last frame stands for the end of the sound.
        const std::uint64_t F = GetFrameCount();
        ullFirst = std::min(ullScroll + m * GetFramesPerPixel(), F);
        ullCount = std::min(d * GetFramesPerPixel(), F - ullFirst);
    }
}

void CMireloView::ShowSelectionSpan(std::uint64_t ullFrames) {
    const double r = m_frame.GetSamplesPerSec();
    const double T = r != 0.0 ? static_cast<double>(ullFrames) / r * 1000.0 : 0.0;
    m_frame.ShowTimeAndFrequency(T, T != 0.0 ? 1000.0 / T : 0.0);
}

bool CMireloView::IsCursorShown() {
    if (!m_nCursorFrame || *m_nCursorFrame > GetFrameCount() || GetFrameCount() == 0) {
        return false;
    }
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    GetSelectionFrames(ullFirst, ullCount);
    return ullCount == 0;
}

void CMireloView::InvertCursor(CDC& dc, bool bOverview, bool bDetail) {
    if (IsCursorShown()) {
        InvertCursorLine(dc, bOverview, bDetail);
    }
}

void CMireloView::InvertCursorLine(CDC& dc, bool bOverview, bool bDetail) {
    if (!m_nCursorFrame) {
        return;
    }
    const std::int64_t llFrame = static_cast<std::int64_t>(*m_nCursorFrame);
    const bool bStereo = m_frame.GetChannels() != 1;
    const int W = m_rcStrip.nRight;
    // Around column x, top to bottom of each lane, as the position line.
    auto invertColumn = [&](std::int64_t x, bool bInOverview) {
        if (x < 0 || x >= W) {
            return;
        }
        CRect aLanes[2];
        const int nLanes = PaneLanes(*this, bInOverview, bStereo, aLanes);
        for (int i = 0; i < nLanes; ++i) {
            const int nXc = static_cast<int>(x);
            dc.XorRectangle(CRect{nXc - 1, aLanes[i].nTop - 1, nXc + 2, aLanes[i].nBottom + 1});
        }
    };
    if (bOverview && m_nFramesPerColumn != 0) {
        invertColumn(llFrame / m_nFramesPerColumn, true);
    }
    if (bDetail) {
        invertColumn(GetDetailColumn(llFrame), false);
    }
}

void CMireloView::InvertFrameBand(CDC& dc, bool bOverview, bool bDetail) {
    const std::uint64_t F = GetFrameCount();
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    GetSelectionFrames(ullFirst, ullCount);
    ullFirst = std::min(ullFirst, F);
    ullCount = std::min(ullCount, F - ullFirst);
    if (ullCount == 0) {
        return;
    }
    const std::int64_t s = static_cast<std::int64_t>(ullFirst);
    const std::int64_t t = s + static_cast<std::int64_t>(ullCount);
    const bool bStereo = m_frame.GetChannels() != 1;
    const std::int64_t W = m_rcStrip.nRight;
    // Columns x0 to x1 - 1 inverted, rows as the band of a drag.
    auto invertColumns = [&](std::int64_t llX0, std::int64_t llX1, bool bInOverview) {
        llX0 = std::max<std::int64_t>(llX0, 0);
        llX1 = std::min(llX1, W);
        if (llX0 >= llX1) {
            return;
        }
        CRect aLanes[2];
        const int nLanes = PaneLanes(*this, bInOverview, bStereo, aLanes);
        for (int i = 0; i < nLanes; ++i) {
            dc.XorRectangle(CRect{static_cast<int>(llX0) - 1, aLanes[i].nTop,
                                  static_cast<int>(llX1) + 1, aLanes[i].nBottom});
        }
    };
    if (bOverview && m_nFramesPerColumn != 0) {
        const std::int64_t llStep = m_nFramesPerColumn;
        invertColumns(s / llStep, (t - 1) / llStep + 1, true);
    }
    if (bDetail) {
        // The columns that show a frame of the selection.
        const std::int64_t llX1 =
            m_nZoomLevel == 0 ? GetDetailColumn(t) : GetDetailColumn(t - 1) + 1;
        invertColumns(GetDetailColumn(s), llX1, false);
    }
}

void CMireloView::InvertMarks(CDC& dc, bool bOverview, bool bDetail) {
    if (IsFrameSelection()) {
        InvertFrameBand(dc, bOverview, bDetail);
    } else if ((m_nSelPane >= 1 && m_nSelPane <= 3 && bOverview) ||
               (m_nSelPane >= 4 && m_nSelPane <= 6 && bDetail)) {
        InvertSelection(dc);
    }
    InvertCursor(dc, bOverview, bDetail);
}

void CMireloView::ShowCursorReadout() {
    // While a device plays or records, the pane shows its time.
    if (m_bTracking) {
        return;
    }
    const std::uint32_t dwRate = m_frame.GetSamplesPerSec();
    if (!m_nCursorFrame || dwRate == 0) {
        m_frame.ShowStatusText("");
        return;
    }
    const double dSeconds = static_cast<double>(*m_nCursorFrame) / dwRate;
    m_frame.ShowStatusText(FormatMessage(LoadString(IDS_CURSOR_TIME), {FormatFixed(dSeconds, 3)}));
}

void CMireloView::SetCursor(std::optional<std::uint64_t> nFrame) {
    m_nCursorFrame = nFrame;
    ShowCursorReadout();
}

void CMireloView::OnClickWithoutDrag() {
    std::uint64_t ullFrame = 0;
    if (m_nSelPane >= 1 && m_nSelPane <= 3) {
        ullFrame = static_cast<std::uint64_t>(m_nAnchorX) * m_nFramesPerColumn;
    } else {
        ullFrame =
            static_cast<std::uint64_t>(std::max<std::int64_t>(GetDetailFrameAt(m_nAnchorX), 0));
    }
    ullFrame = std::min<std::uint64_t>(ullFrame, GetFrameCount());
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertCursor(*pDC, true, true);
        m_nCursorFrame = ullFrame;
        InvertCursor(*pDC, true, true);
    }
    SetCursor(ullFrame);
}

void CMireloView::MoveCursorOverRemoval(std::uint64_t ullFirst, std::uint64_t ullCount) {
    if (!m_nCursorFrame || *m_nCursorFrame < ullFirst) {
        return;
    }
    SetCursor(*m_nCursorFrame < ullFirst + ullCount ? ullFirst : *m_nCursorFrame - ullCount);
}

void CMireloView::RevealFrame(std::int64_t llFrame) {
    const std::int64_t V = GetVisibleFrames();
    const std::int64_t llShown = llFrame - m_nFirstFrame;
    if (llShown >= 0 && llShown < V) {
        return;
    }
    // To the edge it went out by.
    const std::int64_t llFirst = ClampFirstFrame(llShown < 0 ? llFrame : llFrame - V + 1);
    if (llFirst != m_nFirstFrame) {
        ScrollDetailTo(llFirst);
    }
}

void CMireloView::ExtendSelection(std::uint64_t ullAnchor, std::int64_t llEnd) {
    const std::int64_t F = GetFrameCount();
    llEnd = std::clamp<std::int64_t>(llEnd, 0, F);
    ullAnchor = std::min<std::uint64_t>(ullAnchor, static_cast<std::uint64_t>(F));
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, true);
    }
    SetFrameSelection(ullAnchor, static_cast<std::uint64_t>(llEnd));
    m_nCursorFrame = ullAnchor;
    const int nOldFirst = m_nFirstFrame;
    // The frame inside the moving end stays in sight; a scroll redraws the detail pane with its
    // marks.
    RevealFrame(static_cast<std::uint64_t>(llEnd) > ullAnchor ? llEnd - 1 : llEnd);
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, m_nFirstFrame == nOldFirst);
    }
    ShowCursorReadout();
    ShowSelectionSpan(ullAnchor > static_cast<std::uint64_t>(llEnd) ? ullAnchor - llEnd
                                                                    : llEnd - ullAnchor);
}

void CMireloView::SelectAll() {
    const std::uint64_t F = GetFrameCount();
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, true);
    }
    SetFrameSelection(0, F);
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, true);
    }
    ShowSelectionSpan(F);
}

bool CMireloView::CancelSelection() {
    if (!HasSelection()) {
        return false;
    }
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, true);
    }
    ClearSelection();
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, true);
    }
    m_frame.ShowTimeAndFrequency(0.0, 0.0);
    return true;
}

bool CMireloView::OnKeyDown(int nKey, unsigned uFlags) {
    if (OnPlayKey(nKey, uFlags)) {
        return true;
    }
    const std::int64_t F = GetFrameCount();
    if (F == 0 || m_bDragging) {
        return false;
    }
    const unsigned uMods = uFlags & (MK_SHIFT | MK_CONTROL | MK_ALT);
    if (uMods == MK_SHIFT) {
        std::uint64_t ullAnchor = 0;
        std::uint64_t ullEnd = 0;
        GetSelectionEnds(ullAnchor, ullEnd);
        const std::int64_t llStep =
            m_nZoomLevel == 0 ? 1 : static_cast<std::int64_t>(GetFramesPerPixel());
        const std::int64_t llFrom = static_cast<std::int64_t>(ullEnd);
        switch (nKey) {
        case VK_RIGHT:
            ExtendSelection(ullAnchor, llFrom + llStep);
            return true;
        case VK_LEFT:
            ExtendSelection(ullAnchor, llFrom - llStep);
            return true;
        case VK_HOME:
            ExtendSelection(ullAnchor, 0);
            return true;
        case VK_END:
            ExtendSelection(ullAnchor, F);
            return true;
        default:
            return false;
        }
    }
    if (uMods == MK_CONTROL && nKey == 'A') {
        SelectAll();
        return true;
    }
    if (uMods == 0 && nKey == VK_ESCAPE) {
        return CancelSelection();
    }
    return false;
}

} // namespace mirelo
