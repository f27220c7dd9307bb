// The view's construction, layout, mappings and scroll model.

#include <algorithm>
#include <optional>

#include "document/MireloDoc.h"
#include "platform/FrameReports.h"
#include "view/MireloView.h"

namespace mirelo {

CMireloView::CMireloView(CMireloDoc& doc, CFrameReports& frame) : m_doc(doc), m_frame(frame) {}

CMireloView::~CMireloView() {
    if (m_pWindow != nullptr) {
        m_doc.RemoveView(this);
    }
}

bool CMireloView::Create(CViewWindow* pWindow) {
    if (pWindow == nullptr) {
        return false;
    }
    if (m_pWindow == nullptr) {
        m_doc.AddView(this);
    }
    m_pWindow = pWindow;
    // A read that ends is settled at once, not at the timer's next tick.
    m_doc.SetOnLoadSettled([pWindow] { pWindow->PostTick(); });
    return true;
}

void CMireloView::OnInitialUpdate() {
    BeginLoadDisplay();
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
        m_pWindow->SetScrollRange(0, 1000, true);
        m_pWindow->SetScrollPos(0, true);
        m_pWindow->ShowScrollBar(true);
        // A sound just opened or made is what the keys should act on.
        m_pWindow->SetFocus();
    }
    m_nFirstFrame = 0;
    m_nAnchorX = m_nCurrentX;
    m_nSelPane = 0;
    m_frame.ShowTimeAndFrequency(0.0, 0.0);
    m_summary.Invalidate();
    // A new sound starts at level 0 with no cursor, as it always looked.
    m_bSelectionInFrames = false;
    m_nZoomLevel = 0;
    if (m_nCursorFrame) {
        SetCursor(std::nullopt);
    }
    // A new sound: the old one's position means nothing there.
    StopPositionTracking();
}

void CMireloView::OnUpdate() {
    // A read that has just completed changed no byte already summarised.
    if (!m_placeBeforeLoad || m_doc.IsLoading()) {
        m_summary.Invalidate(m_dwUnchangedBytes);
    }
    // An edit that took the cursor's frame away took the cursor.
    if (m_nCursorFrame && *m_nCursorFrame > GetFrameCount()) {
        SetCursor(std::nullopt);
    }
    if (m_pWindow != nullptr) {
        m_pWindow->Invalidate();
    }
}

void CMireloView::ComputeLayout(int nWidth, int nHeight, int nCx) {
    const int W = nWidth;
    const int H = nHeight;
    m_rcStrip = CRect{0, 0, W, 16};
    m_rcOverview = CRect{0, 17, W, H / 3 - nCx};
    m_rcDetail = CRect{0, H / 3 + nCx - 2, W, H};
    const int h1 = (m_rcOverview.nBottom - 17) / 2;
    m_rcOverviewUpper = CRect{0, 17, W, 17 + h1 - 2};
    m_rcOverviewLower = CRect{0, 17 + h1 + nCx - 2, W, H / 3 - nCx};
    const int nT3 = m_rcDetail.nTop;
    const int h3 = (H - nT3) / 2;
    m_rcDetailUpper = CRect{0, nT3, W, nT3 + h3 - 4};
    m_rcDetailLower = CRect{0, nT3 + h3, W, H};
}

unsigned CMireloView::GetBytesPerFrame() {
    return m_frame.GetBitsPerSample() / 8 * m_frame.GetChannels();
}

std::uint32_t CMireloView::GetFrameCount() {
    unsigned nChannels = m_frame.GetChannels();
    unsigned uBytesPerSample = m_frame.GetBitsPerSample() / 8;
    if (nChannels == 0 || uBytesPerSample == 0) {
        return 0;
    }
    return m_doc.GetDataSize() / nChannels / uBytesPerSample;
}

std::int64_t CMireloView::GetVisibleFrames() {
    if (m_nZoomLevel == 0) {
        return m_rcStrip.nRight / m_nPixelsPerFrame;
    }
    return static_cast<std::int64_t>(m_rcStrip.nRight) *
           static_cast<std::int64_t>(GetFramesPerPixel());
}

void CMireloView::OnHScroll(int nSBCode, int nPos) {
    const std::int64_t F = GetFrameCount();
    if (F == 0 || m_pWindow == nullptr) {
        return;
    }
    const std::int64_t V = GetVisibleFrames();
    int nMin = 0;
    int nMax = 0;
    m_pWindow->GetScrollRange(nMin, nMax);
    const std::int64_t U = nMax;
    const std::int64_t llSpan = F - V;
    // A line is a frame at zoom level 0 and a pixel's frames at the others.
    const std::int64_t llLine =
        m_nZoomLevel == 0 ? 1 : static_cast<std::int64_t>(GetFramesPerPixel());
    std::int64_t llFirst = m_nFirstFrame;
    switch (nSBCode) {
    case SB_LINELEFT:
        if (llFirst != 0) {
            llFirst -= llLine;
        }
        break;
    case SB_LINERIGHT:
        if (llFirst < llSpan) {
            llFirst += llLine;
        }
        break;
    case SB_PAGELEFT:
        llFirst = std::max<std::int64_t>(llFirst - F / 100, 0);
        break;
    case SB_PAGERIGHT:
        llFirst = std::min<std::int64_t>(llFirst + F / 100, llSpan);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        llFirst = U == 0 ? 0 : llSpan * nPos / U;
        break;
    case SB_LEFT:
        llFirst = 0;
        break;
    case SB_RIGHT:
        llFirst = llSpan;
        break;
    default:
        break;
    }
    ScrollDetailTo(llFirst);
}

} // namespace mirelo
