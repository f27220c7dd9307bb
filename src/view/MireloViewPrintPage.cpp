// The view's printing hooks: the print dialog's settings and the range it chose, and one page in
// a coordinate system of square logical units measured from the margins, drawn by the renderer
// of the current format, with its labels in the margins.

#include "platform/FrameReports.h"
#include "platform/Profile.h"
#include "print/PrintLayout.h"
#include "view/MireloView.h"

namespace mirelo {

namespace {

constexpr double kInchesPerMm = 0.03937007874015748;
constexpr unsigned kUnknownLastPage = 32767;

} // namespace

bool CMireloView::OnPreparePrinting(CPrintInfo& info) {
    info.m_dwFlags |= PD_NOPAGENUMS | PD_SHOWHELP | PD_ENABLEPRINTTEMPLATE;
    if (HasSelection()) {
        info.m_dwFlags = (info.m_dwFlags & ~PD_NOSELECTION) | PD_SELECTION;
    } else {
        info.m_dwFlags = (info.m_dwFlags & ~PD_SELECTION) | PD_NOSELECTION;
    }
    info.m_pszTemplateName = "MYPRINTDLG";
    info.SetMinPage(1);
    info.SetMaxPage(kUnknownLastPage);
    m_bPrintWholeSound = false;
    if (m_pPrintFramework == nullptr || !m_pPrintFramework->DoPreparePrinting(info)) {
        return false;
    }
    // The dialog leaves the selection flag set only when its selection button stayed chosen.
    m_bPrintWholeSound = (info.m_dwFlags & PD_SELECTION) == 0;
    return true;
}

void CMireloView::OnBeginPrinting(CPrintDC&, CPrintInfo&) {}

void CMireloView::OnEndPrinting(CPrintDC&, CPrintInfo&) {
    m_bPrintWholeSound = false;
}

void CMireloView::OnPrint(CPrintDC& dc, CPrintInfo& info) {
    const CPrintLayout layout =
        m_pLayoutProfile != nullptr ? CPrintLayout::Read(*m_pLayoutProfile) : CPrintLayout{};
    const int R = layout.nReso;

    dc.SaveDC();
    dc.SetMapMode(EMapMode::LoMetric);
    const CSize ext = dc.GetViewportExt();
    const int nDx = ext.nCx;
    const int nDy = -ext.nCy;
    const CSize page = dc.GetPhysPageSize();
    const CPoint offset = dc.GetPrintingOffset();
    dc.RestoreDC(-1);
    // A printer that reports no resolution has nothing to measure a page by: one empty page.
    if (nDx <= 0 || nDy <= 0) {
        info.SetMaxPage(1);
        info.m_bContinuePrinting = false;
        info.m_bNoRoom = true;
        return;
    }
    const int offX = static_cast<int>(offset.x / static_cast<double>(nDx) * 25.4);
    const int offY = static_cast<int>(offset.y / static_cast<double>(nDy) * 25.4);

    int nLeft = layout.nLeft;
    int nRight = layout.nRight;
    int nTop = layout.nUp;
    int nBottom = layout.nDown;
    nLeft = nLeft < offX ? 0 : nLeft - offX;
    nTop = nTop < offY ? 0 : nTop - offY;
    nRight += offX;
    nBottom += offY;

    dc.SaveDC();
    dc.SetMapMode(EMapMode::Anisotropic);
    int nSx = nDy < nDx ? nDx * R / nDy : R;
    int nSy = nDy < nDx ? R : nDy * R / nDx;
    nSx = nSx == 0 ? 1 : nSx;
    nSy = nSy == 0 ? 1 : nSy;
    dc.SetViewportExt(nSx, nSy);

    const int L = static_cast<int>(static_cast<double>(nDx * nLeft) / nSx * kInchesPerMm);
    const int nRt = static_cast<int>(static_cast<double>(nDx * nRight) / nSx * kInchesPerMm);
    const int T = static_cast<int>(static_cast<double>(nDy * nTop) / nSy * kInchesPerMm);
    const int B = static_cast<int>(static_cast<double>(nDy * nBottom) / nSy * kInchesPerMm);
    dc.SetWindowOrg(-L, -T);

    const int W =
        static_cast<int>(page.nCx / nSx - static_cast<double>(nDx * offX) / nSx * kInchesPerMm) -
        nRt - L;
    const int H =
        static_cast<int>(page.nCy / nSy - static_cast<double>(nDy * offY) / nSy * kInchesPerMm) -
        B - T;
    const unsigned uPages = CountPrintPages(R, 0, 0, W, H);
    if (HoldsPrintedRow(0, 0, W, H)) {
        // Outside the clip: the labels stand in the margins.
        PrintMarginLabels(dc, L, T, W, H, info.m_uCurPage, uPages);
    } else {
        info.m_bNoRoom = true;
    }
    dc.IntersectClipRect(CRect{0, 0, W, H});

    const bool bMono = m_frame.GetChannels() == 1;
    const bool b8 = m_frame.GetBitsPerSample() == 8;
    const unsigned uPage = info.m_uCurPage;
    if (bMono) {
        b8 ? PrintWaveMono8(dc, R, 0, 0, W, H, uPage) : PrintWaveMono16(dc, R, 0, 0, W, H, uPage);
    } else {
        b8 ? PrintWaveStereo8(dc, R, 0, 0, W, H, uPage)
           : PrintWaveStereo16(dc, R, 0, 0, W, H, uPage);
    }
    dc.RestoreDC(-1);

    if (info.m_uCurPage >= uPages) {
        info.SetMaxPage(uPages);
        info.m_bContinuePrinting = false;
    } else if (uPages > info.GetMaxPage()) {
        // The job started without knowing its last page: a sound that takes more pages than
        // that guess is printed to its end, not cut at the guess.
        info.SetMaxPage(uPages);
    }
}

} // namespace mirelo
