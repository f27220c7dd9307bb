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
    const int Dx = ext.cx;
    const int Dy = -ext.cy;
    const CSize page = dc.GetPhysPageSize();
    const CPoint offset = dc.GetPrintingOffset();
    dc.RestoreDC(-1);
    // A printer that reports no resolution has nothing to measure a page by: one empty page.
    if (Dx <= 0 || Dy <= 0) {
        info.SetMaxPage(1);
        info.m_bContinuePrinting = false;
        info.m_bNoRoom = true;
        return;
    }
    const int offX = static_cast<int>(offset.x / static_cast<double>(Dx) * 25.4);
    const int offY = static_cast<int>(offset.y / static_cast<double>(Dy) * 25.4);

    int left = layout.nLeft;
    int right = layout.nRight;
    int top = layout.nUp;
    int bottom = layout.nDown;
    left = left < offX ? 0 : left - offX;
    top = top < offY ? 0 : top - offY;
    right += offX;
    bottom += offY;

    dc.SaveDC();
    dc.SetMapMode(EMapMode::Anisotropic);
    int Sx = Dy < Dx ? Dx * R / Dy : R;
    int Sy = Dy < Dx ? R : Dy * R / Dx;
    Sx = Sx == 0 ? 1 : Sx;
    Sy = Sy == 0 ? 1 : Sy;
    dc.SetViewportExt(Sx, Sy);

    const int L = static_cast<int>(static_cast<double>(Dx * left) / Sx * kInchesPerMm);
    const int Rt = static_cast<int>(static_cast<double>(Dx * right) / Sx * kInchesPerMm);
    const int T = static_cast<int>(static_cast<double>(Dy * top) / Sy * kInchesPerMm);
    const int B = static_cast<int>(static_cast<double>(Dy * bottom) / Sy * kInchesPerMm);
    dc.SetWindowOrg(-L, -T);

    const int W =
        static_cast<int>(page.cx / Sx - static_cast<double>(Dx * offX) / Sx * kInchesPerMm) - Rt -
        L;
    const int H =
        static_cast<int>(page.cy / Sy - static_cast<double>(Dy * offY) / Sy * kInchesPerMm) - B - T;
    const unsigned nPages = CountPrintPages(R, 0, 0, W, H);
    if (HoldsPrintedRow(0, 0, W, H)) {
        // Outside the clip: the labels stand in the margins.
        PrintMarginLabels(dc, L, T, W, H, info.m_nCurPage, nPages);
    } else {
        info.m_bNoRoom = true;
    }
    dc.IntersectClipRect(CRect{0, 0, W, H});

    const bool bMono = m_frame.GetChannels() == 1;
    const bool b8 = m_frame.GetBitsPerSample() == 8;
    const unsigned nPage = info.m_nCurPage;
    if (bMono) {
        b8 ? PrintWaveMono8(dc, R, 0, 0, W, H, nPage) : PrintWaveMono16(dc, R, 0, 0, W, H, nPage);
    } else {
        b8 ? PrintWaveStereo8(dc, R, 0, 0, W, H, nPage)
           : PrintWaveStereo16(dc, R, 0, 0, W, H, nPage);
    }
    dc.RestoreDC(-1);

    if (info.m_nCurPage >= nPages) {
        info.SetMaxPage(nPages);
        info.m_bContinuePrinting = false;
    } else if (nPages > info.GetMaxPage()) {
        // The job started without knowing its last page: a sound that takes more pages than
        // that guess is printed to its end, not cut at the guess.
        info.SetMaxPage(nPages);
    }
}

} // namespace mirelo
