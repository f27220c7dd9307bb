// The pixels the renderers draw: columns, centre pixels, detail segments, the position bar and
// the separators.

#include <gtest/gtest.h>

#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

// The overview lane is 139 pixels high on a 640 x 480 client (A = 68, y0 = 86).
constexpr int kOverviewY0 = 17 + 139 / 2;

// The rest level of 8-bit samples is 128, so this is silence, ten frames to a column. A vertical
// line without height would be empty, so the column is a horizontal one from x 0 to 1, whose
// excluded end leaves one pixel.
TEST(ViewRender, SilentColumnSetsOnePixelOnTheCentreLine) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(6400, 128));
    std::vector<CRect> aColumns = BlackLinesIn(f.m_aPaint, f.m_view.m_rcOverview);
    ASSERT_FALSE(aColumns.empty());
    EXPECT_EQ(aColumns[0], (CRect{0, kOverviewY0, 1, kOverviewY0}));
}

TEST(ViewRender, FullScaleColumnRunsFromYMinus67ToYPlus67) {
    struct CCase {
        std::uint16_t wBits;
        Bytes data;
    };
    Bytes b8(6400, 128);
    // Column 0 covers frames 0 to 9, so both extremes fall in it.
    b8[0] = 0;
    b8[5] = 255;
    std::vector<std::int16_t> a16(6400, 0);
    a16[0] = -32768;
    a16[5] = 32767;
    for (const CCase& c : {CCase{8, b8}, CCase{16, Samples16(a16)}}) {
        CViewFixture f;
        f.Load(1, 8000, c.wBits, c.data);
        ASSERT_EQ(f.m_view.m_rcOverview.Height(), 139);
        std::vector<CRect> aColumns = BlackLinesIn(f.m_aPaint, f.m_view.m_rcOverview);
        // Upwards 68 * 127 / 128 rounds down to 67, and so does 68 * 32767 / 32768. Downwards the
        // full -128 or -32768 gives 68, the excluded end.
        ASSERT_FALSE(aColumns.empty());
        // End point excluded: the pixels y0 - 67 .. y0 + 67.
        EXPECT_EQ(aColumns[0], (CRect{0, kOverviewY0 - 67, 0, kOverviewY0 + 68})) << c.wBits;
    }
}

// 192 is 64 above the rest level, so the column rises 68 * 64 / 128 = 34 pixels. It stops at the
// centre row, which as the excluded end is not drawn.
TEST(ViewRender, PositiveColumnEndsJustAboveTheCentreLine) {
    CViewFixture f;
    Bytes data(6400, 128);
    for (int i = 0; i < 10; ++i) {
        data[i] = 192;
    }
    f.Load(1, 8000, 8, data);
    std::vector<CRect> aColumns = BlackLinesIn(f.m_aPaint, f.m_view.m_rcOverview);
    ASSERT_FALSE(aColumns.empty());
    EXPECT_EQ(aColumns[0], (CRect{0, kOverviewY0 - 68 * 64 / 128, 0, kOverviewY0}));
}

TEST(ViewRender, StereoWithSilentSecondChannelDrawsCentrePixelsInTheLowerLane) {
    CViewFixture f;
    Bytes data(2 * 6400);
    // Channels are interleaved, the first at even offsets. It swings between +102 and -108 within
    // a column of ten frames, while the second stays silent.
    for (std::size_t i = 0; i < 6400; ++i) {
        data[2 * i] = static_cast<std::uint8_t>(i % 2 ? 20 : 230);
        data[2 * i + 1] = 128;
    }
    f.Load(2, 8000, 8, data);
    const CRect& upper = f.m_view.m_rcOverviewUpper;
    const CRect& lower = f.m_view.m_rcOverviewLower;
    int nY0Lower = lower.nTop + lower.Height() / 2;
    // This loop also passes on an empty list; the count of 640 at the end shows that the lower
    // lane was drawn.
    for (const CRect& rc : BlackLinesIn(f.m_aPaint, lower)) {
        EXPECT_EQ(rc, (CRect{rc.nLeft, nY0Lower, rc.nLeft + 1, nY0Lower}));
    }
    std::vector<CRect> aUpperColumns = BlackLinesIn(f.m_aPaint, upper);
    ASSERT_EQ(aUpperColumns.size(), 640u);
    EXPECT_NE(aUpperColumns[0].nTop, aUpperColumns[0].nBottom);
    EXPECT_EQ(BlackLinesIn(f.m_aPaint, lower).size(), 640u);
}

// A segment joins a frame to the next, so n visible frames give n - 1: from frame 98 of 100 one
// segment, from frame 99 none, from frame 0 all 99.
TEST(ViewRender, DetailDrawsOneSegmentFromTheFrameBeforeLast) {
    struct CCase {
        int nFirst;
        std::size_t iSegments;
    };
    for (CCase c : {CCase{98, 1}, CCase{99, 0}, CCase{0, 99}}) {
        CViewFixture f;
        f.Load(1, 8000, 8, Bytes(100, 128));
        // Scrolled to the end in a window that shows only the frames from c.nFirst on, then
        // widened again: the first frame stays.
        f.m_window.m_nWidth = 2 * (100 - c.nFirst);
        f.Paint();
        f.m_view.OnHScroll(SB_RIGHT, 0);
        f.m_window.m_nWidth = 640;
        ASSERT_EQ(f.m_view.m_nFirstFrame, c.nFirst);
        std::vector<CDrawCall>& aLog = f.Paint();
        EXPECT_EQ(BlackLinesIn(aLog, f.m_view.m_rcDetail).size(), c.iSegments) << c.nFirst;
    }
}

TEST(ViewRender, DetailSegmentsAreTwoPixelsWideAndMeet) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes{128, 255, 0, 128});
    const CRect& rc = f.m_view.m_rcDetail;
    int nY0 = rc.nTop + rc.Height() / 2;
    int A = rc.Height() / 2 - 1;
    std::vector<CRect> aSegments = BlackLinesIn(f.m_aPaint, rc);
    ASSERT_EQ(aSegments.size(), 3u);
    // With the pane at rows 162 to 480, nY0 is 321 and A is 158. The 255 goes up 158 * 127 / 128 =
    // 156 rows to 165, the 0 goes down 158 to 479.
    EXPECT_EQ(aSegments[0], (CRect{0, nY0, 2, nY0 - A * 127 / 128}));
    EXPECT_EQ(aSegments[1], (CRect{2, nY0 - A * 127 / 128, 4, nY0 + A}));
    EXPECT_EQ(aSegments[2], (CRect{4, nY0 + A, 6, nY0}));
}

TEST(ViewRender, DetailStopsAtTheRightEdge) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    // At two pixels a frame, the 320th segment ends at x 640.
    EXPECT_EQ(BlackLinesIn(f.m_aPaint, f.m_view.m_rcDetail).size(), 320u);
}

TEST(ViewRender, TinySoundWithLessThanOneFrameDrawsNothing) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes{1});
    f.m_frame.m_uBits = 16; // the current format may describe wider frames than the data holds
    std::vector<CDrawCall>& aLog = f.Paint();
    EXPECT_TRUE(BlackLinesIn(aLog, f.m_view.m_rcDetail).empty());
    EXPECT_TRUE(BlackLinesIn(aLog, f.m_view.m_rcOverview).empty());
}

// Finds the first dark blue fill, or null when there is none. The pointer goes into the log passed
// in, so it holds only while that log is unchanged; Paint returns a reference, which keeps it
// valid after the call.
const CDrawCall* PositionBar(const std::vector<CDrawCall>& aLog) {
    for (const CDrawCall& c : aLog) {
        if (c.eKind == CDrawCall::EKind::Fill && c.crFill == RGB(0, 0, 128)) {
            return &c;
        }
    }
    return nullptr;
}

TEST(ViewRender, PositionBarCoversTheDetailStretch) {
    {
        CViewFixture f;
        f.Load(1, 8000, 8, Bytes(6400, 128));
        Scroll(f.m_view, SB_PAGERIGHT, 50); // a page is 64 frames
        ASSERT_EQ(f.m_view.m_nFirstFrame, 3200);
        const CDrawCall* pBar = PositionBar(f.Paint());
        ASSERT_NE(pBar, nullptr);
        // Frame 3200 at 10 frames a column is x 320, and the 320 frames in the pane span 32
        // columns.
        EXPECT_EQ(pBar->rc, (CRect{320, 2, 352, 14}));
    }
    {
        CViewFixture f;
        f.Load(1, 8000, 8, Bytes(100000, 128));
        ASSERT_EQ(f.m_view.m_nFramesPerColumn, 157u);
        Scroll(f.m_view, SB_PAGERIGHT, 50); // a page is 1000 frames
        ASSERT_EQ(f.m_view.m_nFirstFrame, 50000);
        const CDrawCall* pBar = PositionBar(f.Paint());
        ASSERT_NE(pBar, nullptr);
        // The step is 100000 / 640 rounded up, 157. The bar starts at 318, and the 320 visible
        // frames make 320 / 157 = 2 columns, rounded down.
        EXPECT_EQ(pBar->rc, (CRect{50000 / 157, 2, 50000 / 157 + 2, 14}));
    }
}

TEST(ViewRender, EmptySoundDrawsWhitePanesWithoutCentreLinesOrBar) {
    CViewFixture f;
    std::vector<CDrawCall>& aLog = f.Paint();
    EXPECT_EQ(PositionBar(aLog), nullptr);
    for (const CDrawCall& c : aLog) {
        EXPECT_FALSE(c.eKind == CDrawCall::EKind::Line && c.pen.crColor == RGB(192, 192, 192));
        EXPECT_NE(c.eKind, CDrawCall::EKind::Xor);
    }
}

TEST(ViewRender, FormatChoosesTheRenderersAndTheLaneSeparators) {
    auto CountWidth2 = [](const std::vector<CDrawCall>& aLog) {
        int n = 0;
        for (const CDrawCall& c : aLog) {
            // The comparison adds 0 or 1. Pen width 2 tells the lane separators from the band of
            // width 4 between the panes.
            n += c.eKind == CDrawCall::EKind::Line && c.pen.nWidth == 2;
        }
        return n;
    };
    CViewFixture stereo;
    stereo.Load(2, 8000, 8, Bytes(400, 128));
    EXPECT_EQ(stereo.m_view.m_nStereo8, 2);
    EXPECT_EQ(CountWidth2(stereo.m_aPaint), 2);
    CViewFixture mono;
    mono.Load(1, 8000, 16, Bytes(400, 0));
    EXPECT_EQ(mono.m_view.m_nMono16, 1);
    EXPECT_EQ(CountWidth2(mono.m_aPaint), 0);
}

TEST(ViewRender, SeparatorsFormLightBandAndDarkLines) {
    CViewFixture f;
    std::vector<CDrawCall>& aLog = f.Paint();
    // The indexes below rely on the separators being the first four calls of a paint, even without
    // a sound. Rows 156 and 161 carry the thin lines and leave 157 to 160 to the band.
    ASSERT_GE(aLog.size(), 4u);
    // Menu-coloured band of width 4 centred below the overview, light line on its bottom edge,
    // dark line above the detail pane, light line under the strip.
    EXPECT_EQ(aLog[0].rc, (CRect{0, 159, 640, 159}));
    EXPECT_EQ(aLog[0].pen, (CPen{4, RGB(212, 208, 200)}));
    EXPECT_EQ(aLog[1].rc, (CRect{0, 156, 640, 156}));
    EXPECT_EQ(aLog[1].pen.crColor, RGB(255, 255, 255));
    EXPECT_EQ(aLog[2].rc, (CRect{0, 161, 640, 161}));
    EXPECT_EQ(aLog[2].pen.crColor, RGB(128, 128, 128));
    EXPECT_EQ(aLog[3].rc, (CRect{0, 16, 640, 16}));
}

} // namespace
} // namespace mirelo::test
