// A reference drawing of the waveform view, made straight from the view's drawing rules and
// independent of the renderers' code: the layout, the bevelled separators, the overview as a
// plain scan of every frame, the detail polyline with each line's pixels taken as the ones
// nearest the ideal line (worked out in floating point), the position strip and the band.
// Tests compare a real window's surface with it pixel for pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/DrawContext.h"

namespace mirelo::test {

struct CReferenceInput {
    int nWidth = 640;
    int nHeight = 480;
    int nCxFrame = 4;
    unsigned nChannels = 1;
    unsigned uBits = 16;
    const std::uint8_t* pData = nullptr;
    std::uint32_t dwSize = 0;
    int nFirstFrame = 0;
    COLORREF crMenu = RGB(192, 192, 192);
    COLORREF crLight = RGB(255, 255, 255);
    COLORREF crDark = RGB(128, 128, 128);
    // The selection's pane code and ends; code 0 draws no band.
    int nSelPane = 0;
    int nAnchorX = 0;
    int nCurrentX = 0;
    // The frame of the playback position line, or -1.
    std::int64_t llLineFrame = -1;
};

class CReferenceView {
public:
    explicit CReferenceView(const CReferenceInput& in)
        : m_in(in), m_aPixels(static_cast<std::size_t>(in.nWidth) * in.nHeight, kWhite) {
        Draw();
    }

    COLORREF At(int x, int y) const {
        return m_aPixels[static_cast<std::size_t>(y) * m_in.nWidth + x];
    }
    std::uint32_t Step() const { return m_dwStep; }

    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kGrey = RGB(192, 192, 192);
    static constexpr COLORREF kBlack = RGB(0, 0, 0);
    static constexpr COLORREF kNavy = RGB(0, 0, 128);

    // The lanes as the layout gives them: overview and detail, one or two each.
    CRect rcOverview, rcDetail, rcOverviewUpper, rcOverviewLower, rcDetailUpper, rcDetailLower;

private:
    void Set(int x, int y, COLORREF cr) {
        if (x >= 0 && y >= 0 && x < m_in.nWidth && y < m_in.nHeight) {
            m_aPixels[static_cast<std::size_t>(y) * m_in.nWidth + x] = cr;
        }
    }
    void Fill(const CRect& rc, COLORREF cr) {
        for (int y = rc.nTop; y < rc.nBottom; ++y) {
            for (int x = rc.nLeft; x < rc.nRight; ++x) {
                Set(x, y, cr);
            }
        }
    }
    // A horizontal line of width w on row y from x0 up to x1 (exclusive).
    void HLine(int nX0, int nX1, int y, int w, COLORREF cr) {
        Fill(CRect{nX0, y - w / 2, nX1, y - w / 2 + w}, cr);
    }
    // A 1-pixel line from P up to Q: at each step along the longer axis the nearest pixel,
    // a tie going away from P.
    void Line(int nX0, int nY0, int nX1, int nY1, COLORREF cr) {
        const int nDx = nX1 - nX0;
        const int nDy = nY1 - nY0;
        const int n = std::max(std::abs(nDx), std::abs(nDy));
        for (int i = 0; i < n; ++i) {
            double dFx = nX0 + static_cast<double>(i) * nDx / n;
            double dFy = nY0 + static_cast<double>(i) * nDy / n;
            Set(Nearest(dFx, nDx), Nearest(dFy, nDy), cr);
        }
    }
    static int Nearest(double v, int nDirection) {
        return static_cast<int>(nDirection >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
    }
    int Sample(std::uint32_t dwFrame, unsigned uLane) const {
        const unsigned uBytes = m_in.uBits == 8 ? 1 : 2;
        const std::uint8_t* p =
            m_in.pData + (static_cast<std::size_t>(dwFrame) * m_in.nChannels + uLane) * uBytes;
        if (uBytes == 1) {
            return static_cast<int>(*p) - 128;
        }
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    }
    int Scale(int v, int A) const { return (A * v) / (m_in.uBits == 8 ? 128 : 32768); }

    void Draw() {
        const int W = m_in.nWidth;
        const int H = m_in.nHeight;
        const int nCx = m_in.nCxFrame;
        rcOverview = CRect{0, 17, W, H / 3 - nCx};
        rcDetail = CRect{0, H / 3 + nCx - 2, W, H};
        const int h1 = (rcOverview.nBottom - 17) / 2;
        const int nT3 = rcDetail.nTop;
        const int h3 = (H - nT3) / 2;
        rcOverviewUpper = CRect{0, 17, W, 17 + h1 - 2};
        rcOverviewLower = CRect{0, 17 + h1 + nCx - 2, W, H / 3 - nCx};
        rcDetailUpper = CRect{0, nT3, W, nT3 + h3 - 4};
        rcDetailLower = CRect{0, nT3 + h3, W, H};
        const bool bStereo = m_in.nChannels == 2;

        const int n1 = rcOverview.nBottom;
        HLine(0, W, n1 + nCx - 1, nCx, m_in.crMenu);
        HLine(0, W, n1, 1, m_in.crLight);
        HLine(0, W, rcDetail.nTop - 1, 1, m_in.crDark);
        if (bStereo) {
            HLine(0, W, rcOverviewUpper.nBottom + 2, 2, m_in.crMenu);
            HLine(0, W, rcOverviewUpper.nBottom, 1, m_in.crLight);
            HLine(0, W, rcOverviewLower.nTop - 1, 1, m_in.crDark);
            HLine(0, W, rcDetailUpper.nBottom + 2, 2, m_in.crMenu);
            HLine(0, W, rcDetailUpper.nBottom, 1, m_in.crLight);
            HLine(0, W, rcDetailLower.nTop - 1, 1, m_in.crDark);
        }
        HLine(0, W, 16, 1, m_in.crLight);

        const std::vector<CRect> aOverview =
            bStereo ? std::vector<CRect>{rcOverviewUpper, rcOverviewLower}
                    : std::vector<CRect>{rcOverview};
        const std::vector<CRect> aDetail = bStereo
                                               ? std::vector<CRect>{rcDetailUpper, rcDetailLower}
                                               : std::vector<CRect>{rcDetail};
        const std::uint32_t F = m_in.dwSize / (m_in.uBits / 8) / m_in.nChannels;
        DrawOverview(aOverview, F);
        DrawDetail(aDetail, F);

        Fill(CRect{0, 0, W, 16}, m_in.crMenu);
        if (F != 0) {
            int nBar = std::max(static_cast<int>(static_cast<std::uint32_t>(W / 2) / m_dwStep), 2);
            int x = static_cast<int>(static_cast<std::uint32_t>(m_in.nFirstFrame) / m_dwStep);
            Fill(CRect{x, 2, x + nBar, 14}, kNavy);
        }
        DrawBand(bStereo ? aOverview : std::vector<CRect>{rcOverview},
                 bStereo ? aDetail : std::vector<CRect>{rcDetail}, F);
        DrawPositionLine(aOverview, aDetail);
    }

    // The position line inverts one column, top to bottom of each lane: in the overview the
    // column that shows the frame, in the detail pane the frame's x when it is shown there.
    void DrawPositionLine(const std::vector<CRect>& aOverview, const std::vector<CRect>& aDetail) {
        if (m_in.llLineFrame < 0) {
            return;
        }
        auto invert = [this](std::int64_t x, const std::vector<CRect>& aLanes) {
            for (const CRect& rc : aLanes) {
                for (int y = rc.nTop; y < rc.nBottom; ++y) {
                    m_aPixels[static_cast<std::size_t>(y) * m_in.nWidth + x] ^= 0xffffff;
                }
            }
        };
        if (m_in.llLineFrame / m_dwStep < static_cast<std::uint32_t>(m_in.nWidth)) {
            invert(m_in.llLineFrame / m_dwStep, aOverview);
        }
        const std::int64_t llShown = m_in.llLineFrame - m_in.nFirstFrame;
        if (llShown >= 0 && llShown < m_in.nWidth / 2) {
            invert(llShown * 2, aDetail);
        }
    }

    void DrawOverview(const std::vector<CRect>& aLanes, std::uint32_t F) {
        for (const CRect& rc : aLanes) {
            Fill(rc, kWhite);
        }
        const std::uint32_t W = static_cast<std::uint32_t>(aLanes[0].Width());
        if (m_in.pData == nullptr || m_in.dwSize == 0 || W == 0 || F == 0) {
            return;
        }
        for (const CRect& rc : aLanes) {
            HLine(rc.nLeft, rc.nRight, rc.nTop + rc.Height() / 2, 1, kGrey);
        }
        m_dwStep = F % W == 0 ? F / W : F / W + 1;
        // Column c is drawn while (c + 1) * step stays within the sound (all W when W divides F).
        for (std::uint32_t c = 0;
             c < W && (F % W == 0 || (c + 1) * static_cast<std::uint64_t>(m_dwStep) < F); ++c) {
            for (unsigned l = 0; l < aLanes.size(); ++l) {
                int nMax = 0;
                int nMin = 0;
                for (std::uint32_t f = c * m_dwStep; f < (c + 1) * m_dwStep; ++f) {
                    nMax = std::max(nMax, Sample(f, l));
                    nMin = std::min(nMin, Sample(f, l));
                }
                const CRect& rc = aLanes[l];
                const int nY0 = rc.nTop + rc.Height() / 2;
                const int A = rc.Height() / 2 - 1;
                const int nYTop = nY0 - Scale(nMax, A);
                const int nYBottom = nY0 - Scale(nMin, A);
                if (nYTop == nYBottom) {
                    Set(rc.nLeft + static_cast<int>(c), nY0, kBlack);
                }
                for (int y = nYTop; y < nYBottom; ++y) {
                    Set(rc.nLeft + static_cast<int>(c), y, kBlack);
                }
            }
        }
    }

    void DrawDetail(const std::vector<CRect>& aLanes, std::uint32_t F) {
        for (const CRect& rc : aLanes) {
            Fill(rc, kWhite);
        }
        if (m_in.pData == nullptr || m_in.dwSize == 0) {
            return;
        }
        for (const CRect& rc : aLanes) {
            HLine(rc.nLeft, rc.nRight, rc.nTop + rc.Height() / 2, 1, kGrey);
        }
        for (std::int64_t i = m_in.nFirstFrame, x = 0;
             i + 1 < static_cast<std::int64_t>(F) && x < m_in.nWidth; ++i, x += 2) {
            for (unsigned l = 0; l < aLanes.size(); ++l) {
                const CRect& rc = aLanes[l];
                const int nY0 = rc.nTop + rc.Height() / 2;
                const int A = rc.Height() / 2 - 1;
                Line(static_cast<int>(x), nY0 - Scale(Sample(static_cast<std::uint32_t>(i), l), A),
                     static_cast<int>(x) + 2,
                     nY0 - Scale(Sample(static_cast<std::uint32_t>(i + 1), l), A), kBlack);
            }
        }
    }

    // The band inverts the columns from the smaller end up to the larger one, which it leaves
    // out (the columns a drag leaves inverted), rows top + 1 to bottom - 2 of each of its
    // rectangles.
    void DrawBand(const std::vector<CRect>& aOverview, const std::vector<CRect>& aDetail,
                  std::uint32_t F) {
        if (F == 0 || m_in.nSelPane == 0 || m_in.nAnchorX == m_in.nCurrentX) {
            return;
        }
        const std::vector<CRect>& aRects = m_in.nSelPane <= 3 ? aOverview : aDetail;
        const int nLeft = std::min(m_in.nAnchorX, m_in.nCurrentX);
        const int nRight = std::max(m_in.nAnchorX, m_in.nCurrentX);
        for (const CRect& rc : aRects) {
            for (int y = rc.nTop + 1; y <= rc.nBottom - 2; ++y) {
                for (int x = nLeft; x < nRight; ++x) {
                    if (x >= 0 && x < m_in.nWidth && y < m_in.nHeight) {
                        m_aPixels[static_cast<std::size_t>(y) * m_in.nWidth + x] ^= 0xffffff;
                    }
                }
            }
        }
    }

    CReferenceInput m_in;
    std::vector<COLORREF> m_aPixels;
    std::uint32_t m_dwStep = 1;
};

} // namespace mirelo::test
