// The detail pane's zoom. Level 0 is the detail pane of the renderers, 2 pixels a frame; level
// n >= 1 shows 2^(n-1) frames a pixel as one min/max column per pixel, read from the overview's
// summary, so that a paint costs about the same at every level whatever the sound's length.
// The highest level is the first at which the whole sound fits the pane.
//
// A change of level keeps one frame at its column (the pointer's for the wheel, the cursor's
// for the keys) as far as the scroll range allows, and redraws the detail pane and the strip at
// once, as scrolling does; the overview stays as it is. A selection made in the detail pane in
// client pixels would change its frames with the level, so it is held in frames first.

#include <algorithm>

#include "document/MireloDoc.h"
#include "platform/FrameReports.h"
#include "res/CommandIds.h"
#include "view/MireloView.h"
#include "view/WaveColumns.h"

namespace mirelo {

namespace {

// Floor division, so that a frame left of the pane has a negative column.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

std::uint64_t CMireloView::GetFramesPerPixel() {
    return m_nZoomLevel <= 0 ? 0 : std::uint64_t{1} << (m_nZoomLevel - 1);
}

int CMireloView::GetMaxZoomLevel() {
    const std::uint64_t F = GetFrameCount();
    const std::int64_t W = m_rcStrip.nRight;
    if (W <= 0 || F <= static_cast<std::uint64_t>(W / m_nPixelsPerFrame)) {
        return 0;
    }
    int n = 1;
    while ((static_cast<std::uint64_t>(W) << (n - 1)) < F) {
        ++n;
    }
    return n;
}

std::int64_t CMireloView::GetDetailFrameAt(int x) {
    if (m_nZoomLevel == 0) {
        return static_cast<std::int64_t>(m_nFirstFrame) + x / m_nPixelsPerFrame;
    }
    return static_cast<std::int64_t>(m_nFirstFrame) +
           static_cast<std::int64_t>(x) * static_cast<std::int64_t>(GetFramesPerPixel());
}

std::int64_t CMireloView::GetDetailColumn(std::int64_t llFrame) {
    const std::int64_t llShown = llFrame - m_nFirstFrame;
    if (m_nZoomLevel == 0) {
        return llShown * m_nPixelsPerFrame;
    }
    return FloorDiv(llShown, static_cast<std::int64_t>(GetFramesPerPixel()));
}

std::int64_t CMireloView::ClampFirstFrame(std::int64_t llFirst) {
    const std::int64_t llSpan = static_cast<std::int64_t>(GetFrameCount()) - GetVisibleFrames();
    return std::clamp<std::int64_t>(llFirst, 0, std::max<std::int64_t>(0, llSpan));
}

void CMireloView::SetFirstFrame(std::int64_t llFirst) {
    llFirst = ClampFirstFrame(llFirst);
    m_nFirstFrame = static_cast<int>(llFirst);
    if (m_pWindow == nullptr) {
        return;
    }
    const std::int64_t llSpan = static_cast<std::int64_t>(GetFrameCount()) - GetVisibleFrames();
    int nMin = 0;
    int nMax = 0;
    m_pWindow->GetScrollRange(nMin, nMax);
    const std::int64_t U = nMax;
    m_pWindow->SetScrollPos(llSpan > 0 ? static_cast<int>(llFirst * U / llSpan) : 0, true);
}

void CMireloView::ScrollDetailTo(std::int64_t llFirst) {
    SetFirstFrame(llFirst);
    if (m_pWindow == nullptr) {
        return;
    }
    // Only the detail pane and the strip: the overview costs a pass over the whole sound. A band
    // in the detail pane is drawn again where it stands, as a paint would show it.
    std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
    DrawDetail(*pDC);
    DrawPositionStrip(*pDC);
    InvertMarks(*pDC, false, true);
    if (m_llLineFrame >= 0) {
        InvertPositionLine(*pDC, m_llLineFrame, false);
    }
}

void CMireloView::ZoomTo(int nLevel, std::int64_t llFrame, int x) {
    nLevel = std::clamp(nLevel, 0, GetMaxZoomLevel());
    if (nLevel == m_nZoomLevel || GetFrameCount() == 0) {
        return;
    }
    const bool bHeld = HoldDetailSelectionInFrames();
    m_nZoomLevel = nLevel;
    ScrollDetailTo(llFrame - (GetDetailFrameAt(x) - m_nFirstFrame));
    if (bHeld && m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertFrameBand(*pDC, true, false);
    }
}

void CMireloView::KeepZoomLevel() {
    const int nMax = GetMaxZoomLevel();
    if (m_nZoomLevel > nMax) {
        HoldDetailSelectionInFrames();
        m_nZoomLevel = nMax;
        m_nFirstFrame = static_cast<int>(ClampFirstFrame(m_nFirstFrame));
    } else if (m_nZoomLevel > 0) {
        m_nFirstFrame = static_cast<int>(ClampFirstFrame(m_nFirstFrame));
    }
}

void CMireloView::GetZoomPivot(std::int64_t& llFrame, int& x) {
    const int W = m_rcStrip.nRight;
    if (m_nCursorFrame) {
        llFrame = static_cast<std::int64_t>(*m_nCursorFrame);
        const std::int64_t llColumn = GetDetailColumn(llFrame);
        // A cursor out of sight comes to the middle.
        x = llColumn >= 0 && llColumn < W ? static_cast<int>(llColumn) : W / 2;
        return;
    }
    x = W / 2;
    llFrame = GetDetailFrameAt(x);
}

void CMireloView::OnViewZoomIn() {
    std::int64_t llFrame = 0;
    int x = 0;
    GetZoomPivot(llFrame, x);
    ZoomTo(m_nZoomLevel - 1, llFrame, x);
}

void CMireloView::OnViewZoomOut() {
    std::int64_t llFrame = 0;
    int x = 0;
    GetZoomPivot(llFrame, x);
    ZoomTo(m_nZoomLevel + 1, llFrame, x);
}

void CMireloView::OnViewZoomReset() {
    std::int64_t llFrame = 0;
    int x = 0;
    GetZoomPivot(llFrame, x);
    ZoomTo(0, llFrame, x);
}

void CMireloView::OnViewZoomSelection() {
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    GetSelectionFrames(ullFirst, ullCount);
    const std::uint64_t F = GetFrameCount();
    ullFirst = std::min(ullFirst, F);
    ullCount = std::min(ullCount, F - ullFirst);
    const std::int64_t W = m_rcStrip.nRight;
    if (ullCount == 0 || W <= 0) {
        return;
    }
    // The most detailed level whose pane holds the whole selection.
    int nLevel = 0;
    if (ullCount > static_cast<std::uint64_t>(W / m_nPixelsPerFrame)) {
        nLevel = 1;
        while ((static_cast<std::uint64_t>(W) << (nLevel - 1)) < ullCount) {
            ++nLevel;
        }
    }
    nLevel = std::min(nLevel, GetMaxZoomLevel());
    const bool bHeld = HoldDetailSelectionInFrames();
    m_nZoomLevel = nLevel;
    // The selection in the middle of the pane.
    const std::int64_t llSpare = GetVisibleFrames() - static_cast<std::int64_t>(ullCount);
    ScrollDetailTo(static_cast<std::int64_t>(ullFirst) - std::max<std::int64_t>(llSpare, 0) / 2);
    if (bHeld && m_pWindow != nullptr) {
        std::unique_ptr<CDC> pDC = m_pWindow->GetDC();
        InvertFrameBand(*pDC, true, false);
    }
}

bool CMireloView::OnMouseWheel(unsigned uFlags, int nDelta, int x, int) {
    if ((uFlags & MK_CONTROL) == 0) {
        return false;
    }
    // The frame under the pointer stays under it; turning the wheel away from the user zooms in.
    const int W = m_rcStrip.nRight;
    x = std::clamp(x, 0, std::max(W - 1, 0));
    ZoomTo(nDelta > 0 ? m_nZoomLevel - 1 : m_nZoomLevel + 1, GetDetailFrameAt(x), x);
    return true;
}

void CMireloView::DrawDetailColumns(CDC& dc, int nBits, int nLanes) {
    CWaveLane aLanes[2] = {MakeWaveLane(nLanes == 1 ? m_rcDetail : m_rcDetailUpper),
                           MakeWaveLane(m_rcDetailLower)};
    for (int l = 0; l < nLanes; ++l) {
        dc.FillSolidRect(aLanes[l].rc, kPaneWhite);
    }
    const std::uint8_t* pData = m_doc.LockData();
    // While the sound loads, only the frames that are in.
    const std::uint32_t N = m_doc.GetReadyBytes();
    const std::uint32_t dwFrameBytes = static_cast<std::uint32_t>(nBits / 8 * nLanes);
    const std::uint32_t F = N / dwFrameBytes;
    if (pData == nullptr || N == 0 || F == 0) {
        m_doc.UnlockData();
        return;
    }
    CPen old = DrawCentreLines(dc, aLanes, nLanes);

    const int nDivisor = nBits == 8 ? 128 : 32768;
    const std::uint64_t ullPerPixel = GetFramesPerPixel();
    const CWaveSummary& summary = UpdatedSummary(pData, N, nBits, nLanes);
    std::uint64_t p = static_cast<std::uint64_t>(std::max(m_nFirstFrame, 0));
    // As in the overview, both extremes start at 0, so that every column reaches the centre.
    for (int x = 0; x < m_rcDetail.nRight && p < F; ++x, p += ullPerPixel) {
        const std::uint32_t dwEnd =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(p + ullPerPixel, F));
        int aMax[2] = {0, 0};
        int aMin[2] = {0, 0};
        summary.Extend(static_cast<std::uint32_t>(p), dwEnd, aMin, aMax);
        DrawWaveColumn(dc, aLanes, nLanes, x, aMin, aMax, nDivisor);
    }
    dc.SelectPen(old);
    m_doc.UnlockData();
    // While recording the device writes into the block: a summary of it is not kept.
    if (m_nTransport == 1) {
        m_summary.Invalidate();
    }
}

void CMireloView::RegisterZoomCommands(CCommandTable& table) {
    table.Add(
        ID_VIEW_ZOOM_IN, [this] { OnViewZoomIn(); },
        [this](CCmdUI& ui) { ui.Enable(m_nZoomLevel > 0); });
    table.Add(
        ID_VIEW_ZOOM_OUT, [this] { OnViewZoomOut(); },
        [this](CCmdUI& ui) { ui.Enable(m_nZoomLevel < GetMaxZoomLevel()); });
    table.Add(
        ID_VIEW_ZOOM_RESET, [this] { OnViewZoomReset(); },
        [this](CCmdUI& ui) { ui.Enable(m_nZoomLevel != 0); });
    table.Add(
        ID_VIEW_ZOOM_SELECTION, [this] { OnViewZoomSelection(); },
        [this](CCmdUI& ui) { ui.Enable(GetSelectionLength() != 0); });
}

} // namespace mirelo
