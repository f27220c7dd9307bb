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
    int cxFrame = 4;
    unsigned nChannels = 1;
    unsigned nBits = 16;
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
    std::int64_t nLineFrame = -1;
};

class CReferenceView {
public:
    explicit CReferenceView(const CReferenceInput& in)
        : m_in(in), m_pixels(static_cast<std::size_t>(in.nWidth) * in.nHeight, kWhite) {
        Draw();
    }

    COLORREF At(int x, int y) const {
        return m_pixels[static_cast<std::size_t>(y) * m_in.nWidth + x];
    }
    std::uint32_t Step() const { return m_nStep; }

    static constexpr COLORREF kWhite = RGB(255, 255, 255);
    static constexpr COLORREF kGrey = RGB(192, 192, 192);
    static constexpr COLORREF kBlack = RGB(0, 0, 0);
    static constexpr COLORREF kNavy = RGB(0, 0, 128);

    // The lanes as the layout gives them: overview and detail, one or two each.
    CRect rcOverview, rcDetail, rcOverviewUpper, rcOverviewLower, rcDetailUpper, rcDetailLower;

private:
    void Set(int x, int y, COLORREF cr) {
        if (x >= 0 && y >= 0 && x < m_in.nWidth && y < m_in.nHeight) {
            m_pixels[static_cast<std::size_t>(y) * m_in.nWidth + x] = cr;
        }
    }
    void Fill(const CRect& rc, COLORREF cr) {
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                Set(x, y, cr);
            }
        }
    }
    // A horizontal line of width w on row y from x0 up to x1 (exclusive).
    void HLine(int x0, int x1, int y, int w, COLORREF cr) {
        Fill(CRect{x0, y - w / 2, x1, y - w / 2 + w}, cr);
    }
    // A 1-pixel line from P up to Q: at each step along the longer axis the nearest pixel,
    // a tie going away from P.
    void Line(int x0, int y0, int x1, int y1, COLORREF cr) {
        const int dx = x1 - x0;
        const int dy = y1 - y0;
        const int n = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < n; ++i) {
            double fx = x0 + static_cast<double>(i) * dx / n;
            double fy = y0 + static_cast<double>(i) * dy / n;
            Set(Nearest(fx, dx), Nearest(fy, dy), cr);
        }
    }
    static int Nearest(double v, int nDirection) {
        return static_cast<int>(nDirection >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
    }
    int Sample(std::uint32_t nFrame, unsigned nLane) const {
        const unsigned nBytes = m_in.nBits == 8 ? 1 : 2;
        const std::uint8_t* p =
            m_in.pData + (static_cast<std::size_t>(nFrame) * m_in.nChannels + nLane) * nBytes;
        if (nBytes == 1) {
            return static_cast<int>(*p) - 128;
        }
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
    }
    int Scale(int v, int A) const { return (A * v) / (m_in.nBits == 8 ? 128 : 32768); }

    void Draw() {
        const int W = m_in.nWidth;
        const int H = m_in.nHeight;
        const int cx = m_in.cxFrame;
        rcOverview = CRect{0, 17, W, H / 3 - cx};
        rcDetail = CRect{0, H / 3 + cx - 2, W, H};
        const int h1 = (rcOverview.bottom - 17) / 2;
        const int t3 = rcDetail.top;
        const int h3 = (H - t3) / 2;
        rcOverviewUpper = CRect{0, 17, W, 17 + h1 - 2};
        rcOverviewLower = CRect{0, 17 + h1 + cx - 2, W, H / 3 - cx};
        rcDetailUpper = CRect{0, t3, W, t3 + h3 - 4};
        rcDetailLower = CRect{0, t3 + h3, W, H};
        const bool bStereo = m_in.nChannels == 2;

        const int b1 = rcOverview.bottom;
        HLine(0, W, b1 + cx - 1, cx, m_in.crMenu);
        HLine(0, W, b1, 1, m_in.crLight);
        HLine(0, W, rcDetail.top - 1, 1, m_in.crDark);
        if (bStereo) {
            HLine(0, W, rcOverviewUpper.bottom + 2, 2, m_in.crMenu);
            HLine(0, W, rcOverviewUpper.bottom, 1, m_in.crLight);
            HLine(0, W, rcOverviewLower.top - 1, 1, m_in.crDark);
            HLine(0, W, rcDetailUpper.bottom + 2, 2, m_in.crMenu);
            HLine(0, W, rcDetailUpper.bottom, 1, m_in.crLight);
            HLine(0, W, rcDetailLower.top - 1, 1, m_in.crDark);
        }
        HLine(0, W, 16, 1, m_in.crLight);

        const std::vector<CRect> overview =
            bStereo ? std::vector<CRect>{rcOverviewUpper, rcOverviewLower}
                    : std::vector<CRect>{rcOverview};
        const std::vector<CRect> detail = bStereo ? std::vector<CRect>{rcDetailUpper, rcDetailLower}
                                                  : std::vector<CRect>{rcDetail};
        const std::uint32_t F = m_in.dwSize / (m_in.nBits / 8) / m_in.nChannels;
        DrawOverview(overview, F);
        DrawDetail(detail, F);

        Fill(CRect{0, 0, W, 16}, m_in.crMenu);
        if (F != 0) {
            int nBar = std::max(static_cast<int>(static_cast<std::uint32_t>(W / 2) / m_nStep), 2);
            int x = static_cast<int>(static_cast<std::uint32_t>(m_in.nFirstFrame) / m_nStep);
            Fill(CRect{x, 2, x + nBar, 14}, kNavy);
        }
        DrawBand(bStereo ? overview : std::vector<CRect>{rcOverview},
                 bStereo ? detail : std::vector<CRect>{rcDetail}, F);
        DrawPositionLine(overview, detail);
    }

    // The position line inverts one column, top to bottom of each lane: in the overview the
    // column that shows the frame, in the detail pane the frame's x when it is shown there.
    void DrawPositionLine(const std::vector<CRect>& overview, const std::vector<CRect>& detail) {
        if (m_in.nLineFrame < 0) {
            return;
        }
        auto invert = [this](std::int64_t x, const std::vector<CRect>& lanes) {
            for (const CRect& rc : lanes) {
                for (int y = rc.top; y < rc.bottom; ++y) {
                    m_pixels[static_cast<std::size_t>(y) * m_in.nWidth + x] ^= 0xffffff;
                }
            }
        };
        if (m_in.nLineFrame / m_nStep < static_cast<std::uint32_t>(m_in.nWidth)) {
            invert(m_in.nLineFrame / m_nStep, overview);
        }
        const std::int64_t nShown = m_in.nLineFrame - m_in.nFirstFrame;
        if (nShown >= 0 && nShown < m_in.nWidth / 2) {
            invert(nShown * 2, detail);
        }
    }

    void DrawOverview(const std::vector<CRect>& lanes, std::uint32_t F) {
        for (const CRect& rc : lanes) {
            Fill(rc, kWhite);
        }
        const std::uint32_t W = static_cast<std::uint32_t>(lanes[0].Width());
        if (m_in.pData == nullptr || m_in.dwSize == 0 || W == 0 || F == 0) {
            return;
        }
        for (const CRect& rc : lanes) {
            HLine(rc.left, rc.right, rc.top + rc.Height() / 2, 1, kGrey);
        }
        m_nStep = F % W == 0 ? F / W : F / W + 1;
        // Column c is drawn while (c + 1) * step stays within the sound (all W when W divides F).
        for (std::uint32_t c = 0;
             c < W && (F % W == 0 || (c + 1) * static_cast<std::uint64_t>(m_nStep) < F); ++c) {
            for (unsigned l = 0; l < lanes.size(); ++l) {
                int nMax = 0;
                int nMin = 0;
                for (std::uint32_t f = c * m_nStep; f < (c + 1) * m_nStep; ++f) {
                    nMax = std::max(nMax, Sample(f, l));
                    nMin = std::min(nMin, Sample(f, l));
                }
                const CRect& rc = lanes[l];
                const int y0 = rc.top + rc.Height() / 2;
                const int A = rc.Height() / 2 - 1;
                const int yTop = y0 - Scale(nMax, A);
                const int yBottom = y0 - Scale(nMin, A);
                if (yTop == yBottom) {
                    Set(rc.left + static_cast<int>(c), y0, kBlack);
                }
                for (int y = yTop; y < yBottom; ++y) {
                    Set(rc.left + static_cast<int>(c), y, kBlack);
                }
            }
        }
    }

    void DrawDetail(const std::vector<CRect>& lanes, std::uint32_t F) {
        for (const CRect& rc : lanes) {
            Fill(rc, kWhite);
        }
        if (m_in.pData == nullptr || m_in.dwSize == 0) {
            return;
        }
        for (const CRect& rc : lanes) {
            HLine(rc.left, rc.right, rc.top + rc.Height() / 2, 1, kGrey);
        }
        for (std::int64_t i = m_in.nFirstFrame, x = 0;
             i + 1 < static_cast<std::int64_t>(F) && x < m_in.nWidth; ++i, x += 2) {
            for (unsigned l = 0; l < lanes.size(); ++l) {
                const CRect& rc = lanes[l];
                const int y0 = rc.top + rc.Height() / 2;
                const int A = rc.Height() / 2 - 1;
                Line(static_cast<int>(x), y0 - Scale(Sample(static_cast<std::uint32_t>(i), l), A),
                     static_cast<int>(x) + 2,
                     y0 - Scale(Sample(static_cast<std::uint32_t>(i + 1), l), A), kBlack);
            }
        }
    }

    // The band inverts the columns from the smaller end up to the larger one, which it leaves
    // out (the columns a drag leaves inverted), rows top + 1 to bottom - 2 of each of its
    // rectangles.
    void DrawBand(const std::vector<CRect>& overview, const std::vector<CRect>& detail,
                  std::uint32_t F) {
        if (F == 0 || m_in.nSelPane == 0 || m_in.nAnchorX == m_in.nCurrentX) {
            return;
        }
        const std::vector<CRect>& rects = m_in.nSelPane <= 3 ? overview : detail;
        const int nLeft = std::min(m_in.nAnchorX, m_in.nCurrentX);
        const int nRight = std::max(m_in.nAnchorX, m_in.nCurrentX);
        for (const CRect& rc : rects) {
            for (int y = rc.top + 1; y <= rc.bottom - 2; ++y) {
                for (int x = nLeft; x < nRight; ++x) {
                    if (x >= 0 && x < m_in.nWidth && y < m_in.nHeight) {
                        m_pixels[static_cast<std::size_t>(y) * m_in.nWidth + x] ^= 0xffffff;
                    }
                }
            }
        }
    }

    CReferenceInput m_in;
    std::vector<COLORREF> m_pixels;
    std::uint32_t m_nStep = 1;
};

} // namespace mirelo::test
