// Layout, overview step and the scroll model of the view.

#include <gtest/gtest.h>

#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

// The panes stay empty until a paint, hence the Paint without a sound. Both panes split into lanes
// with a gap of 4 rows: the overview's 139 rows are 67 + 4 + 68, the detail's 318 are 155 + 4 +
// 159.
TEST(ViewLayout, ClientOf640By480WithFrameWidth4) {
    CViewFixture f;
    f.Paint();
    const CMireloView& v = f.m_view;
    EXPECT_EQ(v.m_rcStrip, (CRect{0, 0, 640, 16}));
    EXPECT_EQ(v.m_rcOverview, (CRect{0, 17, 640, 156}));
    EXPECT_EQ(v.m_rcDetail, (CRect{0, 162, 640, 480}));
    EXPECT_EQ(v.m_rcOverviewUpper, (CRect{0, 17, 640, 84}));
    EXPECT_EQ(v.m_rcOverviewLower, (CRect{0, 88, 640, 156}));
    EXPECT_EQ(v.m_rcDetailUpper, (CRect{0, 162, 640, 317}));
    EXPECT_EQ(v.m_rcDetailLower, (CRect{0, 321, 640, 480}));
}

TEST(ViewLayout, StartsWithEmptyRectanglesAndAStepOfOne) {
    CViewFixture f;
    EXPECT_EQ(f.m_view.m_rcOverview, CRect{});
    EXPECT_EQ(f.m_view.m_nFramesPerColumn, 1u);
    // Two pixels a frame make a pane of 640 pixels show 320 frames, the V used in the scroll
    // tests.
    EXPECT_EQ(f.m_view.m_nPixelsPerFrame, 2);
}

// The step is the frame count divided by the 640 columns, rounded up: 6400 gives 10 and 6401 gives
// 11. With 11 frames a column, 6401 frames fill 581 whole columns and the 10 left over are not
// drawn. At step 1, 100 frames are expected to give 99 lines, one fewer than the frames.
struct CStepCase {
    std::size_t iFrames;
    unsigned uStep;
    std::size_t iColumns;
};

class OverviewStep : public testing::TestWithParam<CStepCase> {};

TEST_P(OverviewStep, GivesTheStepAndTheDrawnColumns) {
    CViewFixture f;
    // 128 is the middle of unsigned 8-bit samples, so the sound is silent. Its columns still
    // appear as black lines and can be counted.
    f.Load(1, 8000, 8, Bytes(GetParam().iFrames, 128));
    EXPECT_EQ(f.m_view.m_nFramesPerColumn, GetParam().uStep);
    std::vector<CRect> aColumns = BlackLinesIn(f.m_aPaint, f.m_view.m_rcOverview);
    // Must stop the test on a mismatch, since back() below is not allowed on an empty vector.
    ASSERT_EQ(aColumns.size(), GetParam().iColumns);
    EXPECT_EQ(aColumns.back().nLeft, static_cast<int>(GetParam().iColumns) - 1);
}

INSTANTIATE_TEST_SUITE_P(View, OverviewStep,
                         testing::Values(CStepCase{6400, 10, 640}, CStepCase{6401, 11, 581},
                                         CStepCase{100, 1, 99}),
                         [](const ::testing::TestParamInfo<CStepCase>& paramInfo) {
                             // The suffix has to be unique among the rows and made of letters,
                             // digits or underscores, so two rows must not share a frame count.
                             return std::to_string(paramInfo.param.iFrames) + "frames";
                         });

TEST(ViewLayout, ZeroWidthPaneDrawsNothingAndKeepsTheStep) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(6400, 128));
    ASSERT_EQ(f.m_view.m_nFramesPerColumn, 10u);
    // Narrowed only after a normal load, so that there is a step of 10 to keep. A width of 0
    // cannot be used to work out a new one.
    f.m_window.m_nWidth = 0;
    std::vector<CDrawCall>& aLog = f.Paint();
    EXPECT_EQ(f.m_view.m_nFramesPerColumn, 10u);
    // The rectangle reaches 100 pixels to either side of x 0, so a line drawn just outside the
    // empty pane is caught too.
    EXPECT_TRUE(BlackLinesIn(aLog, CRect{-100, 0, 100, 480}).empty());
}

TEST(ViewScroll, InitialUpdateSetsRangeThumbAndClearsTheReadout) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    EXPECT_EQ(f.m_window.m_nScrollMin, 0);
    // The range runs to 1000 whatever the length of the sound; the thumb is the first frame's
    // share of F - V in thousandths.
    EXPECT_EQ(f.m_window.m_nScrollMax, 1000);
    EXPECT_EQ(f.m_window.m_nScrollPos, 0);
    EXPECT_TRUE(f.m_window.m_bScrollShown);
    EXPECT_EQ(f.m_frame.m_dMs, 0.0);
}

// F = 100000, V = 320: the span F - V is 99680.
TEST(ViewScroll, LineActionsStopAtBothEnds) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    f.m_view.OnHScroll(SB_LINELEFT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    f.m_view.OnHScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 1);
    f.m_view.OnHScroll(SB_RIGHT, 0);
    ASSERT_EQ(f.m_view.m_nFirstFrame, 99680);
    f.m_window.m_nScrollPos = -1; // so that the arrow's own setting of the thumb shows
    f.m_view.OnHScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 99680);
    EXPECT_EQ(f.m_window.m_nScrollPos, 1000);
}

TEST(ViewScroll, PageActionsMoveByOneHundredthOfTheSound) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    f.m_view.OnHScroll(SB_PAGERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 1000);
    // In whole numbers this is 1000000 / 99680 = 10.
    EXPECT_EQ(f.m_window.m_nScrollPos, 1000 * 1000 / 99680);
    f.m_view.OnHScroll(SB_PAGELEFT, 0);
    // The first page left already returns to frame 0, so the second one checks the stop at the
    // start.
    f.m_view.OnHScroll(SB_PAGELEFT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    Scroll(f.m_view, SB_PAGERIGHT, 99);
    ASSERT_EQ(f.m_view.m_nFirstFrame, 99000);
    // A full page would lead to frame 100000, so the move is cut short at the last stretch, 99680.
    f.m_view.OnHScroll(SB_PAGERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 99680);
}

// A page is a hundredth of the sound in whole frames, and 99 / 100 is 0.
TEST(ViewScroll, PageActionsOnANinetyNineFrameSoundMoveByNothing) {
    CViewFixture f;
    f.m_window.m_nWidth = 100; // V = 50 < F = 99, so the sound can scroll
    f.Load(1, 8000, 8, Bytes(99, 128));
    // Moves away from the start first, so that a page in either direction would show. Frame 10 is
    // well inside the span of 99 - 50 = 49.
    Scroll(f.m_view, SB_LINERIGHT, 10);
    ASSERT_EQ(f.m_view.m_nFirstFrame, 10);
    f.m_view.OnHScroll(SB_PAGERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 10);
    f.m_view.OnHScroll(SB_PAGELEFT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 10);
}

TEST(ViewScroll, ThumbAtTheEndGoesToTheLastStretch) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    f.m_view.OnHScroll(SB_THUMBTRACK, 1000);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 99680);
    EXPECT_EQ(f.m_window.m_nScrollPos, 1000);
    f.m_view.OnHScroll(SB_THUMBPOSITION, 500);
    // Half of the range gives half of the span: 500 * 99680 / 1000 = 49840, and the way back gives
    // exactly 500 again.
    EXPECT_EQ(f.m_view.m_nFirstFrame, 49840);
    EXPECT_EQ(f.m_window.m_nScrollPos, 500);
}

TEST(ViewScroll, StartAndEndGoToTheFirstAndTheLastStretch) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    f.m_view.OnHScroll(SB_RIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 100000 - 320);
    EXPECT_EQ(f.m_window.m_nScrollPos, 1000);
    f.m_view.OnHScroll(SB_LEFT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    EXPECT_EQ(f.m_window.m_nScrollPos, 0);
    // A sound shorter than the pane stays at its start.
    CViewFixture g;
    g.Load(1, 8000, 8, Bytes(200, 128));
    // Here F - V is 200 - 320 = -120, which must not become the first frame.
    g.m_view.OnHScroll(SB_RIGHT, 0);
    EXPECT_EQ(g.m_view.m_nFirstFrame, 0);
}

// The span is 3999680 frames, and times 1000 that is 3999680000, more than a signed 32-bit integer
// holds (2147483647). The product is needed both to turn the thumb into a frame and to turn the
// frame back into a thumb.
TEST(ViewScroll, LongSoundShowsTheThumbWithoutWrapping) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(4000000, 128));
    f.m_view.OnHScroll(SB_THUMBTRACK, 1000);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 4000000 - 320);
    EXPECT_EQ(f.m_window.m_nScrollPos, 1000);
}

TEST(ViewScroll, SoundShorterThanTheDetailPaneStaysAtZero) {
    for (int nCode : {SB_LINERIGHT, SB_PAGERIGHT, SB_THUMBTRACK, SB_THUMBPOSITION}) {
        CViewFixture f;
        f.Load(1, 8000, 8, Bytes(200, 128));
        f.m_view.OnHScroll(nCode, 1000);
        EXPECT_EQ(f.m_view.m_nFirstFrame, 0) << nCode;
        // The thumb must go back to 0 even when it was dragged to 1000, because the sound has
        // nowhere to scroll.
        EXPECT_EQ(f.m_window.m_nScrollPos, 0) << nCode;
    }
}

TEST(ViewScroll, EmptySoundIgnoresScrolling) {
    CViewFixture f;
    f.m_view.OnHScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    // No context was requested, so an empty sound leaves the screen alone as well as the position.
    EXPECT_EQ(f.m_window.m_nDCs, 0);
}

TEST(ViewScroll, RedrawsDetailAndStripButNotTheOverview) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    // The load has already painted once, so the counts are taken here and compared by difference.
    int nOverviews = f.m_view.m_nOverview;
    int nDetails = f.m_view.m_nDetail;
    int nInvalidations = f.m_window.m_nInvalidations;
    f.m_view.OnHScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(f.m_view.m_nOverview, nOverviews);
    EXPECT_EQ(f.m_view.m_nDetail, nDetails + 1);
    // A scroll draws at once through its own context instead of asking for a paint, which would
    // redraw the overview as well.
    EXPECT_EQ(f.m_window.m_nInvalidations, nInvalidations);
    ASSERT_FALSE(f.m_window.m_aOutside.empty());
    // The strip's background is the last fill but one, then the position bar.
    EXPECT_EQ(f.m_window.m_aOutside.back().rc.nTop, 2);
}

TEST(ViewScroll, DrawsADetailBandAgainButLeavesAnOverviewBand) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    f.m_view.OnLButtonDown(100, 300);
    f.m_view.OnMouseMove(150, 300);
    f.m_view.OnLButtonUp(150, 300);
    f.m_window.m_aOutside.clear();
    f.m_view.OnHScroll(SB_LINERIGHT, 0);
    ASSERT_FALSE(f.m_window.m_aOutside.empty());
    EXPECT_EQ(f.m_window.m_aOutside.back().eKind, CDrawCall::EKind::Xor);
    // The drag ran from x 100 to 150 and the band is one pixel wider on either side. It stays at
    // the same pixels although the pane has moved by a frame.
    EXPECT_EQ(f.m_window.m_aOutside.back().rc, (CRect{99, 162, 151, 480}));
    // The overview is not redrawn by a scroll, so its band stays as it is.
    f.m_view.OnLButtonDown(100, 80);
    f.m_view.OnMouseMove(150, 80);
    f.m_view.OnLButtonUp(150, 80);
    f.m_window.m_aOutside.clear();
    f.m_view.OnHScroll(SB_LINERIGHT, 0);
    // Inverting twice restores the pixels, so another inversion over the overview, which was not
    // redrawn, would wipe its band out.
    for (const CDrawCall& call : f.m_window.m_aOutside) {
        EXPECT_NE(call.eKind, CDrawCall::EKind::Xor);
    }
}

TEST(ViewScroll, OpeningASecondFileStartsAtFrameZeroWithNoSelection) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    // The first sound is left scrolled and with a selection, so that the second load has both to
    // reset.
    f.m_view.OnHScroll(SB_PAGERIGHT, 0);
    f.m_view.OnLButtonDown(100, 300);
    f.m_view.OnMouseMove(150, 300);
    f.m_view.OnLButtonUp(150, 300);
    ASSERT_NE(f.m_view.GetSelectionLength(), 0u);
    f.Load(1, 8000, 8, Bytes(50000, 128));
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    EXPECT_EQ(f.m_view.m_nSelPane, 0);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 0u);
}

} // namespace
} // namespace mirelo::test
