// Painting: the separators, the overview and detail renderers and the position strip.

#include <algorithm>

#include "document/MireloDoc.h"
#include "platform/ByteOrder.h"
#include "platform/FrameReports.h"
#include "view/MireloView.h"
#include "view/WaveColumns.h"

namespace mirelo {

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);

// A line with a pen made for it alone.
void PenLine(CDC& dc, const CPen& pen, int nX0, int nY0, int nX1, int nY1) {
    // SelectPen returns the pen it replaces, and putting that back leaves the device context as
    // the caller had it.
    CPen old = dc.SelectPen(pen);
    DrawLine(dc, nX0, nY0, nX1, nY1);
    dc.SelectPen(old);
}

} // namespace

// Layout comes first because the pane rectangles everything else draws into depend on the window's
// current size. DrawOverview must run before DrawPositionStrip, since it renews
// m_nFramesPerColumn, which the strip divides by.
void CMireloView::OnDraw(CDC& dc) {
    if (m_pWindow != nullptr) {
        CRect rc = m_pWindow->GetClientRect();
        ComputeLayout(rc.Width(), rc.Height(), m_pWindow->GetFrameWidth());
    }
    KeepZoomLevel();
    DrawPaneBorders(dc);
    DrawOverview(dc);
    DrawDetail(dc);
    DrawPositionStrip(dc);
    // The selection is XORed onto the finished picture. Filling a pane after this point would wipe
    // the band out.
    InvertSelection(dc);
    InvertCursor(dc, true, true);
    // A negative frame means there is no position line to show.
    if (m_llLineFrame >= 0) {
        InvertPositionLine(dc, m_llLineFrame, true);
    }
}

// One channel selects the mono path and 8 bits the 8-bit path; any other value falls to stereo or
// 16-bit. DrawDetail chooses by the same tests, so both panes read the block alike.
void CMireloView::DrawOverview(CDC& dc) {
    bool bMono = m_frame.GetChannels() == 1;
    bool b8 = m_frame.GetBitsPerSample() == 8;
    if (bMono) {
        b8 ? DrawOverviewMono8(dc) : DrawOverviewMono16(dc);
    } else {
        b8 ? DrawOverviewStereo8(dc) : DrawOverviewStereo16(dc);
    }
}

void CMireloView::DrawDetail(CDC& dc) {
    bool bMono = m_frame.GetChannels() == 1;
    bool b8 = m_frame.GetBitsPerSample() == 8;
    if (bMono) {
        b8 ? DrawDetailMono8(dc) : DrawDetailMono16(dc);
    } else {
        b8 ? DrawDetailStereo8(dc) : DrawDetailStereo16(dc);
    }
}

void CMireloView::DrawPaneBorders(CDC& dc) {
    if (m_pWindow == nullptr) {
        return;
    }
    const int nCx = m_pWindow->GetFrameWidth();
    const COLORREF crMenu = m_pWindow->GetSysColor(ESysColor::Menu);
    const COLORREF crLight = m_pWindow->GetSysColor(ESysColor::ButtonHighlight);
    const COLORREF crDark = m_pWindow->GetSysColor(ESysColor::ButtonShadow);
    const int n1 = m_rcOverview.nBottom;
    PenLine(dc, CPen{nCx, crMenu}, 0, n1 + nCx - 1, m_rcOverview.nRight, n1 + nCx - 1);
    PenLine(dc, CPen{1, crLight}, m_rcOverview.nLeft, n1, m_rcOverview.nRight, n1);
    PenLine(dc, CPen{1, crDark}, m_rcDetail.nLeft, m_rcDetail.nTop - 1, m_rcDetail.nRight,
            m_rcDetail.nTop - 1);
    if (m_frame.GetChannels() == 2) {
        const CRect& ou = m_rcOverviewUpper;
        const CRect& ol = m_rcOverviewLower;
        const CRect& du = m_rcDetailUpper;
        const CRect& dl = m_rcDetailLower;
        PenLine(dc, CPen{2, crMenu}, 0, ou.nBottom + 2, m_rcOverview.nRight, ou.nBottom + 2);
        PenLine(dc, CPen{1, crLight}, ou.nLeft, ou.nBottom, ou.nRight, ou.nBottom);
        PenLine(dc, CPen{1, crDark}, ol.nLeft, ol.nTop - 1, ol.nRight, ol.nTop - 1);
        PenLine(dc, CPen{2, crMenu}, 0, du.nBottom + 2, du.nRight, du.nBottom + 2);
        PenLine(dc, CPen{1, crLight}, du.nLeft, du.nBottom, du.nRight, du.nBottom);
        PenLine(dc, CPen{1, crDark}, dl.nLeft, dl.nTop - 1, dl.nRight, dl.nTop - 1);
    }
    // The strip fills rows 0 to 15, so this line at 16 stays visible although the strip is painted
    // later.
    PenLine(dc, CPen{1, crLight}, 0, 16, m_rcOverview.nRight, 16);
}

void CMireloView::DrawOverviewMono8(CDC& dc) {
    DrawOverviewColumns(dc, 8, 1);
}
void CMireloView::DrawOverviewMono16(CDC& dc) {
    DrawOverviewColumns(dc, 16, 1);
}
void CMireloView::DrawOverviewStereo8(CDC& dc) {
    DrawOverviewColumns(dc, 8, 2);
}
void CMireloView::DrawOverviewStereo16(CDC& dc) {
    DrawOverviewColumns(dc, 16, 2);
}
void CMireloView::DrawDetailMono8(CDC& dc) {
    DrawDetailSegments(dc, 8, 1);
}
void CMireloView::DrawDetailMono16(CDC& dc) {
    DrawDetailSegments(dc, 16, 1);
}
void CMireloView::DrawDetailStereo8(CDC& dc) {
    DrawDetailSegments(dc, 8, 2);
}
void CMireloView::DrawDetailStereo16(CDC& dc) {
    DrawDetailSegments(dc, 16, 2);
}

// Returns a reference, not a copy: the document's own summary while it offers one, otherwise
// m_summary brought up to date for the first dwSize bytes.
const CWaveSummary& CMireloView::UpdatedSummary(const std::uint8_t* pData, std::uint32_t dwSize,
                                                int nBits, int nLanes) {
    // The reading threads summarise the pieces of a sound that loads as they arrive.
    if (const CWaveSummary* pLoading = m_doc.GetLoadSummary(); pLoading != nullptr) {
        return *pLoading;
    }
    m_summary.Update(pData, dwSize, static_cast<unsigned>(nBits), static_cast<unsigned>(nLanes));
    return m_summary;
}

void CMireloView::DrawOverviewColumns(CDC& dc, int nBits, int nLanes) {
    CWaveLane aLanes[2] = {MakeWaveLane(nLanes == 1 ? m_rcOverview : m_rcOverviewUpper),
                           MakeWaveLane(m_rcOverviewLower)};
    // The lanes are cleared before any early return, so a view without sound shows blank panes,
    // not stale columns.
    for (int l = 0; l < nLanes; ++l) {
        dc.FillSolidRect(aLanes[l].rc, kPaneWhite);
    }
    // Each way out below this lock has to call UnlockData, the early return included.
    const std::uint8_t* pData = m_doc.LockData();
    const std::uint32_t N = m_doc.GetDataSize();
    const int nSampleBytes = nBits / 8;
    const int nFrameBytes = nSampleBytes * nLanes;
    // Whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2.
    const std::uint32_t F = N / static_cast<std::uint32_t>(nFrameBytes);
    // A negative width is raised to 0 first, as the unsigned cast would turn it into a huge column
    // count.
    const std::uint32_t W = static_cast<std::uint32_t>(std::max(aLanes[0].rc.Width(), 0));
    // A pane squeezed to nothing has no columns, and less than one frame has no step: draw
    // nothing and keep the step, which others divide by.
    if (pData == nullptr || N == 0 || W == 0 || F == 0) {
        m_doc.UnlockData();
        return;
    }
    // The pen returned here must be selected again before leaving. The early return above comes
    // before it and so has nothing to restore.
    CPen old = DrawCentreLines(dc, aLanes, nLanes);

    const int nDivisor = nBits == 8 ? 128 : 32768;
    std::uint32_t dwStep = 0;
    std::uint32_t dwLimit = 0;
    // 1000 frames over 100 columns give a step of 10 and use every column. With 1050 the step
    // rounds up to 11, so that the columns cannot outnumber the pane's width, and the limit is
    // 1039: the last column starts at 1034 and ends at 1045, inside the sound. F is at least 1
    // here, so F - dwStep cannot wrap.
    if (F % W == 0) {
        dwStep = F / W;
        dwLimit = F;
    } else {
        dwStep = F / W + 1;
        dwLimit = F - dwStep;
    }
    // Shared with the position strip and the mouse selection, which convert between pixels and
    // frames with it. It is at least 1 when set here.
    m_nFramesPerColumn = dwStep;

    // Each column's extremes come from the summary, exactly those of its frames; while the
    // sound loads, only the columns whose frames are all in.
    const std::uint32_t dwReady = m_doc.GetReadyBytes();
    const std::uint32_t dwReadyFrames = dwReady / static_cast<std::uint32_t>(nFrameBytes);
    const CWaveSummary& summary = UpdatedSummary(pData, dwReady, nBits, nLanes);
    int x = 0;
    // The unsigned difference cannot wrap, because a column is passed only when all its frames are
    // ready, which keeps p at or below dwReadyFrames. With 25 frames ready and a step of 10,
    // columns 0 and 10 are drawn and the loop stops at 20, where 5 remain.
    for (std::uint32_t p = 0; p < dwLimit && dwReadyFrames - p >= dwStep; p += dwStep, ++x) {
        int aMax[2] = {0, 0};
        int aMin[2] = {0, 0};
        summary.Extend(p, p + dwStep, aMin, aMax);
        DrawWaveColumn(dc, aLanes, nLanes, x, aMin, aMax, nDivisor);
    }
    dc.SelectPen(old);
    m_doc.UnlockData();
    // While recording the device writes into the block: a summary of it is not kept.
    if (m_nTransport == 1) {
        m_summary.Invalidate();
    }
}

void CMireloView::DrawDetailSegments(CDC& dc, int nBits, int nLanes) {
    // Zoomed-out levels are handed over before anything is locked or filled. The code below joins
    // neighbouring frames by lines.
    if (m_nZoomLevel > 0) {
        DrawDetailColumns(dc, nBits, nLanes);
        return;
    }
    CWaveLane aLanes[2] = {MakeWaveLane(nLanes == 1 ? m_rcDetail : m_rcDetailUpper),
                           MakeWaveLane(m_rcDetailLower)};
    for (int l = 0; l < nLanes; ++l) {
        dc.FillSolidRect(aLanes[l].rc, kPaneWhite);
    }
    const std::uint8_t* pData = m_doc.LockData();
    // While the sound loads, the frames that are in.
    const std::uint32_t N = m_doc.GetReadyBytes();
    if (pData == nullptr || N == 0) {
        m_doc.UnlockData();
        return;
    }
    CPen old = DrawCentreLines(dc, aLanes, nLanes);

    const int nSampleBytes = nBits / 8;
    const int nFrameBytes = nSampleBytes * nLanes;
    // Signed, so that a sound of less than one whole frame draws nothing.
    const std::int64_t F = N / static_cast<std::uint32_t>(nFrameBytes);
    const int nDivisor = nBits == 8 ? 128 : 32768;
    int x = 0;
    // Each segment needs a frame and its successor, hence F - 1: a single frame draws nothing.
    for (std::int64_t i = m_nFirstFrame; i < F - 1 && x < m_rcDetail.nRight;
         ++i, x += m_nPixelsPerFrame) {
        // Samples are interleaved: in 16-bit stereo the second lane's sample lies at byte 2 of the
        // frame and its successor at byte 6.
        const std::uint8_t* pFrame = pData + static_cast<std::size_t>(i) * nFrameBytes;
        for (int l = 0; l < nLanes; ++l) {
            const CWaveLane& lane = aLanes[l];
            // Multiplying before the integer division keeps the fraction: with A at 100, a 16-bit
            // sample of 16384 gives 50, while dividing first would give 0.
            int n0 = (lane.A * DecodeSample(pFrame + l * nSampleBytes, nBits)) / nDivisor;
            int n1 =
                (lane.A * DecodeSample(pFrame + nFrameBytes + l * nSampleBytes, nBits)) / nDivisor;
            // Heights are subtracted because y grows downwards. The segment is 2 pixels wide,
            // matching the x / 2 by which IsAcceptedEnd finds a frame at this zoom level.
            DrawLine(dc, lane.rc.nLeft + x, lane.nY0 - n0, lane.rc.nLeft + x + 2, lane.nY0 - n1);
        }
    }
    dc.SelectPen(old);
    m_doc.UnlockData();
}

void CMireloView::DrawPositionStrip(CDC& dc) {
    COLORREF crMenu =
        m_pWindow != nullptr ? m_pWindow->GetSysColor(ESysColor::Menu) : RGB(192, 192, 192);
    // Filled even when there is no sound, which removes an earlier marker.
    dc.FillSolidRect(CRect{0, 0, m_rcStrip.nRight, 16}, crMenu);
    if (GetFrameCount() == 0) {
        return;
    }
    // The frames the detail pane shows, at its zoom level.
    int nWidth =
        static_cast<int>(GetVisibleFrames() / static_cast<std::int64_t>(m_nFramesPerColumn));
    // In a long sound the visible part can round down to 0 or 1 pixel; 2 keeps the marker visible.
    if (nWidth < 2) {
        nWidth = 2;
    }
    int x = static_cast<int>(static_cast<std::uint32_t>(m_nFirstFrame) / m_nFramesPerColumn);
    dc.FillSolidRect(CRect{x, 2, x + nWidth, 14}, kNavy);
}

} // namespace mirelo
