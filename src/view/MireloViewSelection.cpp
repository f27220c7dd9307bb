// Selection with the mouse: press, drag, release, the band and the byte range it stands for.

#include <algorithm>
#include <cstdlib>

#include "document/MireloDoc.h"
#include "platform/FrameReports.h"
#include "view/MireloView.h"

namespace mirelo {

bool CMireloView::IsStrictlyInside(int x, int y, int nLeft, int nTop, int nRight, int nBottom) {
    return nLeft < x && x < nRight && nTop < y && y < nBottom;
}

void CMireloView::OnLButtonDown(int x, int y) {
    if (m_doc.GetDataSize() == 0) {
        return;
    }
    struct CHit {
        const CRect* pRect;
        int nPane;
    };
    const CHit aMono[] = {{&m_rcOverview, 1}, {&m_rcDetail, 4}};
    const CHit aStereo[] = {{&m_rcOverviewUpper, 2},
                            {&m_rcOverviewLower, 3},
                            {&m_rcDetailUpper, 5},
                            {&m_rcDetailLower, 6}};
    const bool bMono = m_frame.GetChannels() == 1;
    const CHit* pHits = bMono ? aMono : aStereo;
    const int nHits = bMono ? 2 : 4;
    for (int i = 0; i < nHits; ++i) {
        const CRect& rc = *pHits[i].pRect;
        if (IsStrictlyInside(x, y, rc.nLeft, rc.nTop, rc.nRight, rc.nBottom)) {
            m_nSelPane = pHits[i].nPane;
            m_bSelectionInFrames = false;
            m_bDragging = true;
            m_bMovedSincePress = false;
            m_nPressX = x;
            if (m_pWindow != nullptr) {
                m_pWindow->SetCapture();
            }
            // The anchor obeys the same limits as the moving end, so that every range handed
            // to the document lies inside the sound.
            m_nAnchorX = LimitAnchor(m_nSelPane, x);
            m_nCurrentX = m_nAnchorX;
            m_frame.ShowTimeAndFrequency(0.0, 0.0);
            if (m_pWindow != nullptr) {
                m_pWindow->Invalidate();
            }
            return;
        }
    }
}

void CMireloView::OnLButtonUp(int, int) {
    if (m_pWindow != nullptr && m_pWindow->HasCapture()) {
        m_pWindow->ReleaseCapture();
    }
    const bool bClick = m_bDragging && !m_bMovedSincePress;
    m_bDragging = false;
    if (bClick) {
        OnClickWithoutDrag();
    }
}

void CMireloView::OnMouseMove(int x, int y) {
    if (m_pWindow == nullptr) {
        return;
    }
    // Any move away from the press makes it a drag, even one the sound's end does not accept.
    if (m_bDragging && x != m_nPressX) {
        m_bMovedSincePress = true;
    }
    std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
    TrackSelection(*pDC, x, y);
}

bool CMireloView::IsAcceptedEnd(int nPane, int x) {
    const std::int64_t F = GetFrameCount();
    if (nPane >= 1 && nPane <= 3) {
        return !(F / m_nFramesPerColumn < x);
    }
    if (m_nZoomLevel > 0) {
        // Up to the column after the last frame's, which stands for the end of the sound.
        const std::int64_t llPerPixel = static_cast<std::int64_t>(GetFramesPerPixel());
        return static_cast<std::int64_t>(m_nFirstFrame) + x * llPerPixel < F + llPerPixel;
    }
    return static_cast<std::int64_t>(m_nFirstFrame) + x / 2 < F;
}

int CMireloView::LimitAnchor(int nPane, int x) {
    if (IsAcceptedEnd(nPane, x)) {
        return x;
    }
    const std::int64_t F = GetFrameCount();
    if (nPane >= 1 && nPane <= 3) {
        return static_cast<int>(F / m_nFramesPerColumn);
    }
    if (m_nZoomLevel > 0) {
        const std::int64_t llPerPixel = static_cast<std::int64_t>(GetFramesPerPixel());
        return static_cast<int>(
            std::max<std::int64_t>(0, (F - m_nFirstFrame + llPerPixel - 1) / llPerPixel));
    }
    return static_cast<int>(std::max<std::int64_t>(0, 2 * (F - 1 - m_nFirstFrame) + 1));
}

int CMireloView::GetBandRects(CRect (&aRc)[2]) {
    switch (m_nSelPane) {
    case 1:
        aRc[0] = m_rcOverview;
        return 1;
    case 2:
    case 3:
        aRc[0] = m_rcOverviewUpper;
        aRc[1] = m_rcOverviewLower;
        return 2;
    case 4:
        aRc[0] = m_rcDetail;
        return 1;
    case 5:
    case 6:
        aRc[0] = m_rcDetailUpper;
        aRc[1] = m_rcDetailLower;
        return 2;
    default:
        return 0;
    }
}

void CMireloView::TrackSelection(CDC& dc, int x, int) {
    if (!m_bDragging || x < 0) {
        return;
    }
    if (GetFrameCount() == 0 || !IsAcceptedEnd(m_nSelPane, x)) {
        return;
    }
    const int nOld = m_nCurrentX;
    const int nLeft = x > nOld ? nOld - 1 : x - 1;
    const int nRight = x > nOld ? x + 1 : nOld + 1;
    // The cursor shows only while the selection is empty.
    const bool bCursorWasShown = IsCursorShown();
    m_nCurrentX = x;
    CRect aBand[2];
    const int nBand = GetBandRects(aBand);
    for (int i = 0; i < nBand; ++i) {
        dc.XorRectangle(CRect{nLeft, aBand[i].nTop, nRight, aBand[i].nBottom});
    }
    if (bCursorWasShown != IsCursorShown()) {
        InvertCursorLine(dc, true, true);
    }
    if (m_nSelPane >= 4 && m_nSelPane <= 6 && m_nZoomLevel > 0) {
        std::uint64_t ullFirst = 0;
        std::uint64_t ullCount = 0;
        GetSelectionFrames(ullFirst, ullCount);
        ShowSelectionSpan(ullCount);
        return;
    }
    const double d = std::abs(m_nCurrentX - m_nAnchorX);
    const double r = m_frame.GetSamplesPerSec();
    double T = 0.0;
    if (m_nSelPane >= 1 && m_nSelPane <= 3) {
        T = d / r * m_nFramesPerColumn * 1000.0;
    } else {
        T = d / (r * 2) * 1000.0;
    }
    m_frame.ShowTimeAndFrequency(T, T != 0.0 ? 1000.0 / T : 0.0);
}

void CMireloView::InvertSelection(CDC& dc) {
    if (GetFrameCount() == 0) {
        return;
    }
    if (IsFrameSelection()) {
        InvertFrameBand(dc, true, true);
        return;
    }
    if (m_nAnchorX == m_nCurrentX) {
        return;
    }
    const int nMin = std::min(m_nAnchorX, m_nCurrentX);
    const int nMax = std::max(m_nAnchorX, m_nCurrentX);
    // The same columns a drag from one end to the other leaves inverted (nMin to nMax - 1, the
    // selected ones), so that a paint and a drag show the same band.
    CRect aBand[2];
    const int nBand = GetBandRects(aBand);
    for (int i = 0; i < nBand; ++i) {
        dc.XorRectangle(CRect{nMin - 1, aBand[i].nTop, nMax + 1, aBand[i].nBottom});
    }
}

namespace {

// A byte count of a sound, which fits 32 bits; a selection reaching past the sound is cut to it
// by GetSelectedRange.
std::uint32_t BytesOf(std::uint64_t ullFrames, unsigned uFrameBytes) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ullFrames * uFrameBytes, UINT32_MAX));
}

} // namespace

std::uint32_t CMireloView::GetSelectionLength() {
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    GetSelectionFrames(ullFirst, ullCount);
    return BytesOf(ullCount, GetBytesPerFrame());
}

std::uint32_t CMireloView::GetSelectionStart() {
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    GetSelectionFrames(ullFirst, ullCount);
    return BytesOf(ullFirst, GetBytesPerFrame());
}

void CMireloView::ApplyToSelection(
    const std::function<void(CMireloDoc&, std::uint32_t, std::uint32_t)>& operation) {
    std::uint32_t dwStart = 0;
    std::uint32_t dwLength = 0;
    GetSelectedRange(dwStart, dwLength);
    m_dwUnchangedBytes = dwStart;
    operation(m_doc, dwStart, dwLength);
    m_dwUnchangedBytes = 0;
}

void CMireloView::GetSelectedRange(std::uint32_t& dwStart, std::uint32_t& dwLength) {
    dwLength = GetSelectionLength();
    dwStart = GetSelectionStart();
    // A selection kept across a change of the window's width or of the sound's length is read
    // with the new step; it never reaches past the sound.
    const std::uint32_t dwSize = m_doc.GetDataSize();
    if (dwLength == 0) {
        dwStart = 0;
        return;
    }
    dwStart = std::min(dwStart, dwSize);
    dwLength = std::min(dwLength, dwSize - dwStart);
    if (dwLength == 0) {
        dwStart = 0;
    }
}

} // namespace mirelo
