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
int PaneLanes(const CMireloView& view, bool bOverview, bool bStereo, CRect (&rc)[2]) {
    if (!bStereo) {
        rc[0] = bOverview ? view.m_rcOverview : view.m_rcDetail;
        return 1;
    }
    rc[0] = bOverview ? view.m_rcOverviewUpper : view.m_rcDetailUpper;
    rc[1] = bOverview ? view.m_rcOverviewLower : view.m_rcDetailLower;
    return 2;
}

} // namespace

bool CMireloView::HasSelection() {
    return IsFrameSelection() ? m_nSelAnchorFrame != m_nSelEndFrame : m_nAnchorX != m_nCurrentX;
}

void CMireloView::SetFrameSelection(std::uint64_t nAnchor, std::uint64_t nEnd) {
    if (m_nSelPane == 0) {
        m_nSelPane = m_frame.GetChannels() == 1 ? 4 : 5;
    }
    m_bSelectionInFrames = true;
    m_nSelAnchorFrame = nAnchor;
    m_nSelEndFrame = nEnd;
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
    std::uint64_t nFirst = 0;
    std::uint64_t nCount = 0;
    GetSelectionFrames(nFirst, nCount);
    if (m_nAnchorX < m_nCurrentX) {
        SetFrameSelection(nFirst, nFirst + nCount);
    } else {
        SetFrameSelection(nFirst + nCount, nFirst);
    }
    return true;
}

void CMireloView::GetSelectionEnds(std::uint64_t& nAnchor, std::uint64_t& nEnd) {
    if (IsFrameSelection()) {
        nAnchor = m_nSelAnchorFrame;
        nEnd = m_nSelEndFrame;
        return;
    }
    std::uint64_t nFirst = 0;
    std::uint64_t nCount = 0;
    GetSelectionFrames(nFirst, nCount);
    if (nCount == 0) {
        nAnchor = m_nCursorFrame.value_or(0);
        nEnd = nAnchor;
    } else if (m_nAnchorX < m_nCurrentX) {
        nAnchor = nFirst;
        nEnd = nFirst + nCount;
    } else {
        nAnchor = nFirst + nCount;
        nEnd = nFirst;
    }
}

void CMireloView::GetSelectionFrames(std::uint64_t& nFirst, std::uint64_t& nCount) {
    if (IsFrameSelection()) {
        nFirst = std::min(m_nSelAnchorFrame, m_nSelEndFrame);
        nCount = std::max(m_nSelAnchorFrame, m_nSelEndFrame) - nFirst;
        return;
    }
    const std::uint64_t m =
        static_cast<std::uint64_t>(std::max(std::min(m_nAnchorX, m_nCurrentX), 0));
    const std::uint64_t d = static_cast<std::uint64_t>(std::abs(m_nAnchorX - m_nCurrentX));
    const std::uint64_t nScroll = static_cast<std::uint64_t>(std::max(m_nFirstFrame, 0));
    nFirst = 0;
    nCount = 0;
    if (m_nSelPane >= 1 && m_nSelPane <= 3) {
        nFirst = m * m_nFramesPerColumn;
        nCount = d * m_nFramesPerColumn;
    } else if (m_nSelPane >= 4 && m_nSelPane <= 6 && m_nZoomLevel == 0) {
        nFirst = nScroll + m / 2;
        nCount = d / 2;
    } else if (m_nSelPane >= 4 && m_nSelPane <= 6) {
        // An end at the column after the last frame stands for the end of the sound.
        const std::uint64_t F = GetFrameCount();
        nFirst = std::min(nScroll + m * GetFramesPerPixel(), F);
        nCount = std::min(d * GetFramesPerPixel(), F - nFirst);
    }
}

void CMireloView::ShowSelectionSpan(std::uint64_t nFrames) {
    const double r = m_frame.GetSamplesPerSec();
    const double T = r != 0.0 ? static_cast<double>(nFrames) / r * 1000.0 : 0.0;
    m_frame.ShowTimeAndFrequency(T, T != 0.0 ? 1000.0 / T : 0.0);
}

bool CMireloView::IsCursorShown() {
    if (!m_nCursorFrame || *m_nCursorFrame > GetFrameCount() || GetFrameCount() == 0) {
        return false;
    }
    std::uint64_t nFirst = 0;
    std::uint64_t nCount = 0;
    GetSelectionFrames(nFirst, nCount);
    return nCount == 0;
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
    const std::int64_t nFrame = static_cast<std::int64_t>(*m_nCursorFrame);
    const bool bStereo = m_frame.GetChannels() != 1;
    const int W = m_rcStrip.right;
    // Around column x, top to bottom of each lane, as the position line.
    auto invertColumn = [&](std::int64_t x, bool bInOverview) {
        if (x < 0 || x >= W) {
            return;
        }
        CRect aLanes[2];
        const int nLanes = PaneLanes(*this, bInOverview, bStereo, aLanes);
        for (int i = 0; i < nLanes; ++i) {
            const int xc = static_cast<int>(x);
            dc.XorRectangle(CRect{xc - 1, aLanes[i].top - 1, xc + 2, aLanes[i].bottom + 1});
        }
    };
    if (bOverview && m_nFramesPerColumn != 0) {
        invertColumn(nFrame / m_nFramesPerColumn, true);
    }
    if (bDetail) {
        invertColumn(GetDetailColumn(nFrame), false);
    }
}

void CMireloView::InvertFrameBand(CDC& dc, bool bOverview, bool bDetail) {
    const std::uint64_t F = GetFrameCount();
    std::uint64_t nFirst = 0;
    std::uint64_t nCount = 0;
    GetSelectionFrames(nFirst, nCount);
    nFirst = std::min(nFirst, F);
    nCount = std::min(nCount, F - nFirst);
    if (nCount == 0) {
        return;
    }
    const std::int64_t s = static_cast<std::int64_t>(nFirst);
    const std::int64_t t = s + static_cast<std::int64_t>(nCount);
    const bool bStereo = m_frame.GetChannels() != 1;
    const std::int64_t W = m_rcStrip.right;
    // Columns x0 to x1 - 1 inverted, rows as the band of a drag.
    auto invertColumns = [&](std::int64_t x0, std::int64_t x1, bool bInOverview) {
        x0 = std::max<std::int64_t>(x0, 0);
        x1 = std::min(x1, W);
        if (x0 >= x1) {
            return;
        }
        CRect aLanes[2];
        const int nLanes = PaneLanes(*this, bInOverview, bStereo, aLanes);
        for (int i = 0; i < nLanes; ++i) {
            dc.XorRectangle(CRect{static_cast<int>(x0) - 1, aLanes[i].top, static_cast<int>(x1) + 1,
                                  aLanes[i].bottom});
        }
    };
    if (bOverview && m_nFramesPerColumn != 0) {
        const std::int64_t nStep = m_nFramesPerColumn;
        invertColumns(s / nStep, (t - 1) / nStep + 1, true);
    }
    if (bDetail) {
        // The columns that show a frame of the selection.
        const std::int64_t x1 = m_nZoomLevel == 0 ? GetDetailColumn(t) : GetDetailColumn(t - 1) + 1;
        invertColumns(GetDetailColumn(s), x1, false);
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
    std::uint64_t nFrame = 0;
    if (m_nSelPane >= 1 && m_nSelPane <= 3) {
        nFrame = static_cast<std::uint64_t>(m_nAnchorX) * m_nFramesPerColumn;
    } else {
        nFrame =
            static_cast<std::uint64_t>(std::max<std::int64_t>(GetDetailFrameAt(m_nAnchorX), 0));
    }
    nFrame = std::min<std::uint64_t>(nFrame, GetFrameCount());
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertCursor(*pDC, true, true);
        m_nCursorFrame = nFrame;
        InvertCursor(*pDC, true, true);
    }
    SetCursor(nFrame);
}

void CMireloView::MoveCursorOverRemoval(std::uint64_t nFirst, std::uint64_t nCount) {
    if (!m_nCursorFrame || *m_nCursorFrame < nFirst) {
        return;
    }
    SetCursor(*m_nCursorFrame < nFirst + nCount ? nFirst : *m_nCursorFrame - nCount);
}

void CMireloView::RevealFrame(std::int64_t nFrame) {
    const std::int64_t V = GetVisibleFrames();
    const std::int64_t nShown = nFrame - m_nFirstFrame;
    if (nShown >= 0 && nShown < V) {
        return;
    }
    // To the edge it went out by.
    const std::int64_t nFirst = ClampFirstFrame(nShown < 0 ? nFrame : nFrame - V + 1);
    if (nFirst != m_nFirstFrame) {
        ScrollDetailTo(nFirst);
    }
}

void CMireloView::ExtendSelection(std::uint64_t nAnchor, std::int64_t nEnd) {
    const std::int64_t F = GetFrameCount();
    nEnd = std::clamp<std::int64_t>(nEnd, 0, F);
    nAnchor = std::min<std::uint64_t>(nAnchor, static_cast<std::uint64_t>(F));
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, true);
    }
    SetFrameSelection(nAnchor, static_cast<std::uint64_t>(nEnd));
    m_nCursorFrame = nAnchor;
    const int nOldFirst = m_nFirstFrame;
    // The frame inside the moving end stays in sight; a scroll redraws the detail pane with its
    // marks.
    RevealFrame(static_cast<std::uint64_t>(nEnd) > nAnchor ? nEnd - 1 : nEnd);
    if (m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertMarks(*pDC, true, m_nFirstFrame == nOldFirst);
    }
    ShowCursorReadout();
    ShowSelectionSpan(nAnchor > static_cast<std::uint64_t>(nEnd) ? nAnchor - nEnd : nEnd - nAnchor);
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

bool CMireloView::OnKeyDown(int nKey, unsigned nFlags) {
    if (OnPlayKey(nKey, nFlags)) {
        return true;
    }
    const std::int64_t F = GetFrameCount();
    if (F == 0 || m_bDragging) {
        return false;
    }
    const unsigned nMods = nFlags & (MK_SHIFT | MK_CONTROL | MK_ALT);
    if (nMods == MK_SHIFT) {
        std::uint64_t nAnchor = 0;
        std::uint64_t nEnd = 0;
        GetSelectionEnds(nAnchor, nEnd);
        const std::int64_t nStep =
            m_nZoomLevel == 0 ? 1 : static_cast<std::int64_t>(GetFramesPerPixel());
        const std::int64_t nFrom = static_cast<std::int64_t>(nEnd);
        switch (nKey) {
        case VK_RIGHT:
            ExtendSelection(nAnchor, nFrom + nStep);
            return true;
        case VK_LEFT:
            ExtendSelection(nAnchor, nFrom - nStep);
            return true;
        case VK_HOME:
            ExtendSelection(nAnchor, 0);
            return true;
        case VK_END:
            ExtendSelection(nAnchor, F);
            return true;
        default:
            return false;
        }
    }
    if (nMods == MK_CONTROL && nKey == 'A') {
        SelectAll();
        return true;
    }
    if (nMods == 0 && nKey == VK_ESCAPE) {
        return CancelSelection();
    }
    return false;
}

} // namespace mirelo
