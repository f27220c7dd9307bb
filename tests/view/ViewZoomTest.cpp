// The detail pane's zoom levels: how many there are for a sound, the frames a pixel stands for,
// the columns drawn (against a plain min/max over each column's frames, worked out here), the
// frame kept in place by the wheel and the keys, the scroll model, the strip, the selection and
// the commands at each level. The client area is 640 x 480 (detail pane 162..480).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CommandTable.h"
#include "res/CommandIds.h"
#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

// Small values with rare spikes, so that a column's extremes sit at particular frames.
Bytes SpikySound(std::uint16_t nChannels, std::uint16_t wBits, std::uint32_t dwFrames) {
    Bytes out;
    std::uint32_t dwState = 777;
    auto next = [&dwState] {
        dwState = dwState * 1103515245u + 12345u;
        return dwState >> 8;
    };
    for (std::uint32_t i = 0; i < dwFrames * nChannels; ++i) {
        const bool bSpike = next() % 97 == 0;
        if (wBits == 8) {
            out.push_back(static_cast<std::uint8_t>(bSpike ? next() % 256 : 100 + next() % 57));
        } else {
            const int v = bSpike ? static_cast<int>(next() % 65536) - 32768
                                 : static_cast<int>(next() % 4001) - 2000;
            out.push_back(static_cast<std::uint8_t>(v & 0xff));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
        }
    }
    return out;
}

int SampleAt(const Bytes& data, unsigned uBits, unsigned nChannels, std::uint64_t f, unsigned c) {
    if (uBits == 8) {
        return static_cast<int>(data[f * nChannels + c]) - 128;
    }
    const std::size_t i = (f * nChannels + c) * 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(data[i] | (data[i + 1] << 8)));
}

// The detail pane's column lines at frames-per-pixel ullPerPixel from frame nFirst: for each
// pixel the extremes of its frames, both starting at 0, lane after lane.
std::vector<CRect> PlainColumns(const Bytes& data, unsigned uBits, unsigned nChannels,
                                std::uint64_t ullFirst, std::uint64_t ullPerPixel,
                                const std::vector<CRect>& aLanes) {
    const std::uint64_t F = data.size() / (uBits / 8) / nChannels;
    const int nDivisor = uBits == 8 ? 128 : 32768;
    std::vector<CRect> aLines;
    for (int x = 0; x < aLanes[0].nRight; ++x) {
        const std::uint64_t p = ullFirst + x * ullPerPixel;
        if (p >= F) {
            break;
        }
        for (unsigned c = 0; c < nChannels; ++c) {
            int nMax = 0;
            int nMin = 0;
            for (std::uint64_t f = p; f < std::min(p + ullPerPixel, F); ++f) {
                nMax = std::max(nMax, SampleAt(data, uBits, nChannels, f, c));
                nMin = std::min(nMin, SampleAt(data, uBits, nChannels, f, c));
            }
            const CRect& rc = aLanes[c];
            const int nY0 = rc.nTop + rc.Height() / 2;
            const int A = rc.Height() / 2 - 1;
            const int nYTop = A * nMax / nDivisor;
            const int nYBottom = A * nMin / nDivisor;
            aLines.push_back(nYTop != nYBottom ? CRect{x, nY0 - nYTop, x, nY0 - nYBottom}
                                               : CRect{x, nY0, x + 1, nY0});
        }
    }
    return aLines;
}

std::vector<CRect> DetailLanes(const CMireloView& view, unsigned nChannels) {
    return nChannels == 1 ? std::vector<CRect>{view.m_rcDetail}
                          : std::vector<CRect>{view.m_rcDetailUpper, view.m_rcDetailLower};
}

// A mono 8-bit sound of nFrames frames at 8000 Hz: one byte a frame.
void LoadMono8(CViewFixture& f, std::size_t iFrames) {
    f.Load(1, 8000, 8, Bytes(iFrames, 128));
}

void LoadMono16(CViewFixture& f, std::size_t iFrames) {
    f.Load(1, 8000, 16, Bytes(iFrames * 2, 0));
}

const CDrawCall* LastPositionBar(const std::vector<CDrawCall>& aLog) {
    const CDrawCall* pBar = nullptr;
    for (const CDrawCall& c : aLog) {
        if (c.eKind == CDrawCall::EKind::Fill && c.crFill == RGB(0, 0, 128)) {
            pBar = &c;
        }
    }
    return pBar;
}

TEST(ViewZoom, LevelsGoUpToTheFirstAtWhichTheWholeSoundFits) {
    // 640 pixels: level 0 shows 320 frames, level n 640 x 2^(n-1).
    struct CCase {
        std::size_t iFrames;
        int nMaxLevel;
    };
    for (CCase c : {CCase{320, 0}, CCase{321, 1}, CCase{640, 1}, CCase{641, 2}, CCase{1280, 2},
                    CCase{1281, 3}, CCase{100000, 9}, CCase{163840, 9}, CCase{163841, 10}}) {
        SCOPED_TRACE(c.iFrames);
        CViewFixture f;
        LoadMono8(f, c.iFrames);
        EXPECT_EQ(f.m_view.GetMaxZoomLevel(), c.nMaxLevel);
    }
    CViewFixture f;
    LoadMono8(f, 100000);
    struct CLevel {
        int nLevel;
        std::uint64_t ullPerPixel;
        std::int64_t llVisible;
    };
    for (CLevel c : {CLevel{0, 0, 320}, CLevel{1, 1, 640}, CLevel{2, 2, 1280}, CLevel{3, 4, 2560},
                     CLevel{9, 256, 163840}}) {
        SCOPED_TRACE(c.nLevel);
        f.m_view.m_nZoomLevel = c.nLevel;
        EXPECT_EQ(f.m_view.GetFramesPerPixel(), c.ullPerPixel);
        EXPECT_EQ(f.m_view.GetVisibleFrames(), c.llVisible);
    }
    // An empty sound has level 0 alone.
    CViewFixture g;
    g.Paint();
    EXPECT_EQ(g.m_view.GetMaxZoomLevel(), 0);
}

TEST(ViewZoom, EachColumnIsTheMinMaxOfItsFrames) {
    struct CCase {
        const char* pszName;
        std::uint16_t nChannels;
        std::uint16_t wBits;
        std::uint32_t dwFrames;
        int nLevel;
        int nFirstFrame;
    };
    const CCase aCases[] = {
        {"Mono16Level1", 1, 16, 300000, 1, 0},
        {"Mono16Level5Unaligned", 1, 16, 300000, 5, 12345},
        {"Mono16Level9NearTheEnd", 1, 16, 300000, 9, 300000 - 163840 - 77},
        // The whole sound in 586 columns of 512 frames, the last one short.
        {"Mono8Level3", 1, 8, 50000, 3, 999},
        {"Stereo8Level2", 2, 8, 50000, 2, 4321},
        {"Stereo16Level10WholeSound", 2, 16, 300000, 10, 0},
        // Blocks of the summary (256 or 512 frames, and 65536) lie inside the columns.
        {"Stereo16Level12Blocks", 2, 16, 2000000, 12, 0},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CViewFixture f;
        const Bytes data = SpikySound(c.nChannels, c.wBits, c.dwFrames);
        f.Load(c.nChannels, 22050, c.wBits, data);
        ASSERT_LE(c.nLevel, f.m_view.GetMaxZoomLevel());
        f.m_view.m_nZoomLevel = c.nLevel;
        f.m_view.m_nFirstFrame = c.nFirstFrame;
        f.Paint();
        EXPECT_EQ(f.m_view.m_nFirstFrame, c.nFirstFrame);
        const std::uint64_t ullPerPixel = std::uint64_t{1} << (c.nLevel - 1);
        EXPECT_EQ(BlackLinesIn(f.m_aPaint, f.m_view.m_rcDetail),
                  PlainColumns(data, c.wBits, c.nChannels, c.nFirstFrame, ullPerPixel,
                               DetailLanes(f.m_view, c.nChannels)));
        // The overview is drawn as ever.
        EXPECT_EQ(f.m_view.m_nOverview, 2);
    }
}

TEST(ViewZoom, TheKeysKeepTheCursorInPlaceAndTheWheelTheFrameUnderThePointer) {
    CViewFixture f;
    LoadMono16(f, 100000);
    Scroll(f.m_view, SB_PAGERIGHT, 10); // 10 pages of 1000 frames
    ASSERT_EQ(f.m_view.m_nFirstFrame, 10000);
    Click(f.m_view, 101, 300); // frame 10050 at x 100
    ASSERT_EQ(*f.m_view.m_nCursorFrame, 10050u);
    struct CStep {
        const char* pszName;
        void (CMireloView::*pCommand)();
        int nLevel;
        int nFirst;
    };
    // The cursor stays at x 100: 10050 - 100 x frames a pixel, or - 100 / 2 at level 0.
    for (CStep step : {CStep{"out", &CMireloView::OnViewZoomOut, 1, 9950},
                       CStep{"out", &CMireloView::OnViewZoomOut, 2, 9850},
                       CStep{"in", &CMireloView::OnViewZoomIn, 1, 9950},
                       CStep{"in", &CMireloView::OnViewZoomIn, 0, 10000},
                       CStep{"in at 0", &CMireloView::OnViewZoomIn, 0, 10000},
                       CStep{"out", &CMireloView::OnViewZoomOut, 1, 9950},
                       CStep{"out", &CMireloView::OnViewZoomOut, 2, 9850},
                       CStep{"reset", &CMireloView::OnViewZoomReset, 0, 10000}}) {
        SCOPED_TRACE(step.pszName);
        (f.m_view.*step.pCommand)();
        EXPECT_EQ(f.m_view.m_nZoomLevel, step.nLevel);
        EXPECT_EQ(f.m_view.m_nFirstFrame, step.nFirst);
    }
    // The wheel at x 300: frame 10150 stays there. Turned towards the user it zooms out.
    struct CNotch {
        int nDelta;
        int nLevel;
        int nFirst;
    };
    for (CNotch notch : {CNotch{-120, 1, 10150 - 300}, CNotch{-120, 2, 10150 - 600},
                         CNotch{120, 1, 10150 - 300}, CNotch{120, 0, 10150 - 150}}) {
        EXPECT_TRUE(f.m_view.OnMouseWheel(MK_CONTROL, notch.nDelta, 300, 200));
        EXPECT_EQ(f.m_view.m_nZoomLevel, notch.nLevel);
        EXPECT_EQ(f.m_view.m_nFirstFrame, notch.nFirst);
    }
    // Without Ctrl the wheel scrolls, which the window does.
    EXPECT_FALSE(f.m_view.OnMouseWheel(0, -120, 300, 200));
    EXPECT_FALSE(f.m_view.OnMouseWheel(MK_SHIFT, -120, 300, 200));
    EXPECT_EQ(f.m_view.m_nZoomLevel, 0);

    // Without a cursor the middle of the pane stays: frame 10000 + 160 at x 320.
    CViewFixture g;
    LoadMono16(g, 100000);
    Scroll(g.m_view, SB_PAGERIGHT, 10);
    g.m_view.OnViewZoomOut();
    EXPECT_EQ(g.m_view.m_nFirstFrame, 10160 - 320);
    // A cursor out of sight comes to the middle: frame 31400 at x 320.
    Click(g.m_view, 200, 80);
    g.m_view.OnViewZoomOut();
    EXPECT_EQ(g.m_view.m_nZoomLevel, 2);
    EXPECT_EQ(g.m_view.m_nFirstFrame, 31400 - 640);
    // Up to the level at which the whole sound fits, which starts at frame 0.
    for (int i = 0; i < 12; ++i) {
        g.m_view.OnViewZoomOut();
    }
    EXPECT_EQ(g.m_view.m_nZoomLevel, 9);
    EXPECT_EQ(g.m_view.m_nFirstFrame, 0);
}

TEST(ViewZoom, AStepRedrawsTheDetailPaneAndTheStripButNotTheOverview) {
    CViewFixture f;
    LoadMono16(f, 100000);
    Scroll(f.m_view, SB_PAGERIGHT, 10);
    Click(f.m_view, 101, 300);
    const int nOverview = f.m_view.m_nOverview;
    const int nDetail = f.m_view.m_nDetail;
    f.m_window.m_aOutside.clear();
    f.m_view.OnViewZoomOut(); // level 1, from frame 9950
    EXPECT_EQ(f.m_view.m_nOverview, nOverview);
    EXPECT_EQ(f.m_view.m_nDetail, nDetail + 1);
    // The thumb: 9950 of 100000 - 640 frames; the bar 640 / 157 = 4 pixels wide at 9950 / 157.
    EXPECT_EQ(f.m_window.m_nScrollPos, 9950 * 1000 / (100000 - 640));
    const CDrawCall* pBar = LastPositionBar(f.m_window.m_aOutside);
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->rc, (CRect{63, 2, 67, 14}));
    // The cursor's line over the new detail pane: frame 10050 is x 100 again.
    ASSERT_FALSE(f.m_window.m_aOutside.empty());
    EXPECT_EQ(f.m_window.m_aOutside.back().rc, (CRect{99, 161, 102, 481}));
}

TEST(ViewZoom, ScrollingMovesByAPixelsFramesAndTheThumbFollowsTheLevel) {
    CViewFixture f;
    LoadMono16(f, 100000);
    f.m_view.m_nZoomLevel = 3; // 4 frames a pixel, 2560 frames in the pane
    struct CScrollStep {
        int nCode;
        int nPos;
        int nFirst;
    };
    const int nSpan = 100000 - 2560;
    for (CScrollStep step : {CScrollStep{SB_LINERIGHT, 0, 4}, CScrollStep{SB_LINERIGHT, 0, 8},
                             CScrollStep{SB_LINELEFT, 0, 4}, CScrollStep{SB_PAGERIGHT, 0, 1004},
                             CScrollStep{SB_THUMBTRACK, 500, nSpan / 2},
                             CScrollStep{SB_RIGHT, 0, nSpan}, CScrollStep{SB_LINERIGHT, 0, nSpan},
                             CScrollStep{SB_LEFT, 0, 0}, CScrollStep{SB_LINELEFT, 0, 0}}) {
        f.m_view.OnHScroll(step.nCode, step.nPos);
        EXPECT_EQ(f.m_view.m_nFirstFrame, step.nFirst) << step.nCode;
        EXPECT_EQ(f.m_window.m_nScrollPos,
                  static_cast<int>(static_cast<std::int64_t>(step.nFirst) * 1000 / nSpan))
            << step.nCode;
    }
    // A line near the end stops at the end.
    f.m_view.OnHScroll(SB_THUMBTRACK, 1000);
    f.m_view.OnHScroll(SB_LINELEFT, 0);
    f.m_view.OnHScroll(SB_LINELEFT, 0);
    f.m_view.OnHScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, nSpan - 4);
}

TEST(ViewZoom, ADragAtALevelSelectsItsPixelsFrames) {
    CViewFixture f;
    LoadMono16(f, 100000);
    f.m_view.m_nZoomLevel = 3;
    Drag(f.m_view, 100, 150, 300);
    EXPECT_EQ(f.m_view.GetSelectionStart(), 2u * 400);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 2u * 200);
    EXPECT_DOUBLE_EQ(f.m_frame.m_dMs, 25.0);
    EXPECT_DOUBLE_EQ(f.m_frame.m_dHz, 40.0);
    // The band over columns 100 to 149 of the detail pane.
    std::vector<CDrawCall>& aLog = f.Paint();
    ASSERT_EQ(aLog.back().eKind, CDrawCall::EKind::Xor);
    EXPECT_EQ(aLog.back().rc, (CRect{99, 162, 151, 480}));

    // A 1000-frame sound at level 2 (500 columns of 2 frames): the end goes up to the column
    // after the last frame's, the end of the sound, and no further.
    CViewFixture g;
    LoadMono16(g, 1000);
    g.m_view.m_nZoomLevel = 2;
    g.m_view.OnLButtonDown(400, 300);
    g.m_view.OnMouseMove(600, 300);
    EXPECT_EQ(g.m_view.m_nCurrentX, 400);
    g.m_view.OnMouseMove(500, 300);
    g.m_view.OnLButtonUp(500, 300);
    EXPECT_EQ(g.m_view.GetSelectionStart(), 2u * 800);
    EXPECT_EQ(g.m_view.GetSelectionLength(), 2u * 200);
    g.m_view.OnEditDelete();
    EXPECT_EQ(g.m_doc.GetDataSize(), 2u * 800);
}

TEST(ViewZoom, ASelectionKeepsItsFramesWhenTheLevelChanges) {
    CViewFixture f;
    LoadMono16(f, 100000);
    // Detail x 101 to 201 at level 0: frames 50 to 100.
    Drag(f.m_view, 101, 201, 300);
    ASSERT_EQ(f.m_view.GetSelectionStart(), 100u);
    ASSERT_EQ(f.m_view.GetSelectionLength(), 100u);
    f.m_window.m_aOutside.clear();
    f.m_view.OnViewZoomOut(); // around the middle, frame 160: level 1 from frame 0
    EXPECT_EQ(f.m_view.m_nZoomLevel, 1);
    EXPECT_EQ(f.m_view.GetSelectionStart(), 100u);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 100u);
    // Its band now shows in the overview too (column 0) and in the detail pane at x 50 to 99.
    EXPECT_EQ(f.m_window.m_aOutside.back().rc, (CRect{-1, 17, 2, 156}));
    std::vector<CRect> aXors;
    for (const CDrawCall& c : f.Paint()) {
        if (c.eKind == CDrawCall::EKind::Xor) {
            aXors.push_back(c.rc);
        }
    }
    EXPECT_EQ(aXors, (std::vector<CRect>{CRect{-1, 17, 2, 156}, CRect{49, 162, 101, 480}}));
    // Scrolling leaves it on its frames; so do the other levels.
    Scroll(f.m_view, SB_PAGERIGHT, 3);
    f.m_view.OnViewZoomOut();
    f.m_view.OnViewZoomReset();
    EXPECT_EQ(f.m_view.GetSelectionStart(), 100u);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 100u);
    std::uint64_t ullFirst = 0;
    std::uint64_t ullCount = 0;
    f.m_view.GetPrintedRange(ullFirst, ullCount);
    EXPECT_EQ(ullFirst, 50u);
    EXPECT_EQ(ullCount, 50u);
    f.m_view.OnViewZoomOut();
    f.m_view.OnEditDelete();
    EXPECT_EQ(f.m_doc.GetDataSize(), 2u * (100000 - 50));

    // An overview selection is the overview's: the zoom leaves it in pixels.
    CViewFixture g;
    LoadMono16(g, 100000);
    Drag(g.m_view, 100, 150, 80); // frames 15700 to 23550
    g.m_view.OnViewZoomOut();
    g.m_view.OnViewZoomOut();
    EXPECT_EQ(g.m_view.m_nSelPane, 1);
    EXPECT_EQ(g.m_view.m_nAnchorX, 100);
    EXPECT_EQ(g.m_view.GetSelectionStart(), 2u * 15700);
    EXPECT_EQ(g.m_view.GetSelectionLength(), 2u * 7850);
}

TEST(ViewZoom, FitTheSelectionPicksTheMostDetailedLevelThatHoldsItWhole) {
    CViewFixture f;
    LoadMono16(f, 100000);
    CCommandTable table;
    f.m_view.RegisterCommands(table);
    EXPECT_FALSE(table.Query(ID_VIEW_ZOOM_SELECTION).IsEnabled());
    EXPECT_FALSE(table.Query(ID_VIEW_ZOOM_IN).IsEnabled());
    EXPECT_TRUE(table.Query(ID_VIEW_ZOOM_OUT).IsEnabled());
    EXPECT_FALSE(table.Query(ID_VIEW_ZOOM_RESET).IsEnabled());
    struct CCase {
        const char* pszName;
        int nLevelBefore;
        int nX0;
        int nX1;
        int y;
        int nLevel;
        int nFirst;
    };
    const CCase aCases[] = {
        // Overview columns 100 to 150: 7850 frames; level 5 shows 10240, level 4 only 5120.
        // In the middle: 15700 - (10240 - 7850) / 2.
        {"Overview", 0, 100, 150, 80, 5, 15700 - 1195},
        // Detail x 101 to 301 at level 5 from frame 14505: frames 16121 to 19321 (3200), level
        // 4 (5120 frames) from 16121 - 960.
        {"DetailAtLevel5", 5, 101, 301, 300, 4, 16121 - 960},
        // Overview column 1, frames 157 to 314, fit level 0: from 157 - (320 - 157) / 2.
        {"Short", 4, 1, 2, 80, 0, 157 - 81},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(f.m_view.m_nZoomLevel, c.nLevelBefore);
        Paint(f.m_view);
        Drag(f.m_view, c.nX0, c.nX1, c.y);
        std::uint32_t dwStart = f.m_view.GetSelectionStart();
        std::uint32_t dwLength = f.m_view.GetSelectionLength();
        EXPECT_TRUE(table.Query(ID_VIEW_ZOOM_SELECTION).IsEnabled());
        ASSERT_TRUE(table.Execute(ID_VIEW_ZOOM_SELECTION));
        EXPECT_EQ(f.m_view.m_nZoomLevel, c.nLevel);
        EXPECT_EQ(f.m_view.m_nFirstFrame, c.nFirst);
        EXPECT_EQ(f.m_view.GetSelectionStart(), dwStart);
        EXPECT_EQ(f.m_view.GetSelectionLength(), dwLength);
    }
    // The whole sound: the level at which it fits.
    EXPECT_TRUE(f.m_view.OnKeyDown('A', MK_CONTROL));
    ASSERT_TRUE(table.Execute(ID_VIEW_ZOOM_SELECTION));
    EXPECT_EQ(f.m_view.m_nZoomLevel, 9);
    EXPECT_TRUE(table.Query(ID_VIEW_ZOOM_IN).IsEnabled());
    EXPECT_FALSE(table.Query(ID_VIEW_ZOOM_OUT).IsEnabled());
    EXPECT_TRUE(table.Query(ID_VIEW_ZOOM_RESET).IsEnabled());
    ASSERT_TRUE(table.Execute(ID_VIEW_ZOOM_RESET));
    EXPECT_EQ(f.m_view.m_nZoomLevel, 0);
}

TEST(ViewZoom, TheLevelStaysWithinTheLevelsTheSoundAndThePaneHave) {
    CViewFixture f;
    LoadMono16(f, 100000);
    f.m_view.m_nZoomLevel = 9;
    // Twice as wide: the sound fits at level 8 (1280 x 128 frames).
    f.m_window.m_nWidth = 1280;
    f.Paint();
    EXPECT_EQ(f.m_view.m_nZoomLevel, 8);
    f.m_window.m_nWidth = 640;
    f.Paint();
    f.m_view.m_nZoomLevel = 9;
    // Overview column 64 is frame 10048; from there to the end deleted leaves 10048 frames,
    // which fit level 5 (640 x 16).
    Click(f.m_view, 64, 80);
    EXPECT_TRUE(f.m_view.OnKeyDown(VK_END, MK_SHIFT));
    f.m_view.OnEditDelete();
    EXPECT_EQ(f.m_doc.GetDataSize(), 2u * 10048);
    f.Paint();
    EXPECT_EQ(f.m_view.m_nZoomLevel, 5);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    // The cursor at a level: frame 10048 stays where the delete began, the end of the sound:
    // overview column 10048 / 16 = 628, detail x 628.
    ASSERT_TRUE(f.m_view.m_nCursorFrame);
    EXPECT_EQ(*f.m_view.m_nCursorFrame, 10048u);
    std::vector<CRect> aXors;
    for (const CDrawCall& c : f.Paint()) {
        if (c.eKind == CDrawCall::EKind::Xor) {
            aXors.push_back(c.rc);
        }
    }
    EXPECT_EQ(aXors, (std::vector<CRect>{CRect{627, 16, 630, 157}, CRect{627, 161, 630, 481}}));
}

} // namespace
} // namespace mirelo::test
