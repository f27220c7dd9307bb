// Selection with the mouse, the band, the byte ranges and the delete and effect commands.

#include <gtest/gtest.h>

#include "res/CommandIds.h"
#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

// Both ends are left out: between 0 and 3 only 1 and 2 are inside.
TEST(ViewSelection, StrictlyInsideExcludesTheEdges) {
    CViewFixture f;
    EXPECT_TRUE(f.m_view.IsStrictlyInside(1, 1, 0, 0, 3, 3));
    EXPECT_FALSE(f.m_view.IsStrictlyInside(0, 1, 0, 0, 3, 3));
    EXPECT_FALSE(f.m_view.IsStrictlyInside(1, 0, 0, 0, 3, 3));
    EXPECT_FALSE(f.m_view.IsStrictlyInside(3, 1, 0, 0, 3, 3));
    EXPECT_FALSE(f.m_view.IsStrictlyInside(1, 3, 0, 0, 3, 3));
}

// Pane 0 means none, 1 is the mono overview and 4 the mono detail pane. Row 17 is the overview's
// top edge and starts nothing, while row 155 is the last one inside. A press that hits no pane
// starts no drag and takes no mouse capture.
TEST(ViewSelection, PressStartsASelectionOnlyInsideAPane) {
    struct CCase {
        int x, y;
        int nPane;
    };
    // Overview 0..640 x 17..156, detail 0..640 x 162..480.
    for (CCase c : {CCase{0, 80, 0}, CCase{100, 17, 0}, CCase{100, 8, 0}, CCase{100, 158, 0},
                    CCase{639, 80, 1}, CCase{100, 155, 1}, CCase{100, 162, 0}, CCase{100, 479, 4},
                    CCase{1, 163, 4}}) {
        CViewFixture f;
        f.Load(1, 8000, 8, Bytes(100000, 128));
        f.m_view.OnLButtonDown(c.x, c.y);
        EXPECT_EQ(f.m_view.m_nSelPane, c.nPane) << c.x << "," << c.y;
        EXPECT_EQ(f.m_view.m_bDragging, c.nPane != 0);
        EXPECT_EQ(f.m_window.m_bCapture, c.nPane != 0);
    }
}

// Stereo splits both panes: 2 and 3 are the overview's lanes, 5 and 6 those of the detail pane.
// Rows 86 and 319 lie between two lanes, and a press there starts nothing.
TEST(ViewSelection, StereoPressPicksTheLane) {
    struct CCase {
        int y;
        int nPane;
    };
    for (CCase c :
         {CCase{50, 2}, CCase{100, 3}, CCase{86, 0}, CCase{200, 5}, CCase{400, 6}, CCase{319, 0}}) {
        CViewFixture f;
        f.Load(2, 8000, 16, Bytes(40000, 0));
        f.m_view.OnLButtonDown(50, c.y);
        EXPECT_EQ(f.m_view.m_nSelPane, c.nPane) << c.y;
    }
}

TEST(ViewSelection, PressOnAnEmptySoundIsIgnored) {
    CViewFixture f;
    f.Paint();
    f.m_view.OnLButtonDown(100, 80);
    EXPECT_EQ(f.m_view.m_nSelPane, 0);
    EXPECT_FALSE(f.m_window.m_bCapture);
}

TEST(ViewSelection, PressClearsTheReadoutAndRepaints) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    // Set by hand as if left from an earlier selection, so that the 0 below has to come from the
    // press.
    f.m_frame.m_dMs = 5.0;
    int n = f.m_window.m_nInvalidations;
    f.m_view.OnLButtonDown(100, 80);
    EXPECT_EQ(f.m_frame.m_dMs, 0.0);
    EXPECT_EQ(f.m_window.m_nInvalidations, n + 1);
    EXPECT_EQ(f.m_view.m_nAnchorX, 100);
    EXPECT_EQ(f.m_view.m_nCurrentX, 100);
}

TEST(ViewSelection, OverviewDragShowsTimeAndFrequency) {
    CViewFixture f;
    f.Load(1, 11025, 8, Bytes(6400, 128));
    ASSERT_EQ(f.m_view.m_nFramesPerColumn, 10u);
    Drag(f.m_view, 100, 150, 80);
    // 50 columns of 10 frames are 500 frames: 500 / 11025 s is 45.35 ms, and the frequency is its
    // reciprocal, 11025 / 500 = 22.05 Hz. A mono 8-bit frame is one byte, so byte and frame ranges
    // are equal.
    EXPECT_NEAR(f.m_frame.m_dMs, 45.351473922902, 1e-9);
    EXPECT_NEAR(f.m_frame.m_dHz, 22.05, 1e-9);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 500u);
    EXPECT_EQ(f.m_view.GetSelectionStart(), 1000u);
}

TEST(ViewSelection, DetailDragShowsTimeAndFrequency) {
    CViewFixture f;
    f.Load(1, 22050, 8, Bytes(100000, 128));
    Drag(f.m_view, 200, 100, 300);
    // The detail pane has two pixels a frame, so 100 pixels are 50 frames: 2.27 ms or 441 Hz at
    // 22050 frames a second.
    EXPECT_NEAR(f.m_frame.m_dMs, 2.2675736961, 1e-9);
    EXPECT_NEAR(f.m_frame.m_dHz, 441.0, 1e-9);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 50u);
    EXPECT_EQ(f.m_view.GetSelectionStart(), 50u);
}

TEST(ViewSelection, ByteRangesFollowTheFormat) {
    {
        CViewFixture f; // 16-bit stereo, 6400 frames: step 10
        f.Load(2, 22050, 16, Bytes(6400 * 4, 0));
        ASSERT_EQ(f.m_view.m_nFramesPerColumn, 10u);
        Drag(f.m_view, 40, 90, 50);
        // The range takes whole frames of four bytes, both channels, though the drag is in the
        // upper lane: 40 * 10 * 4 = 1600 and 50 * 10 * 4 = 2000.
        EXPECT_EQ(f.m_view.GetSelectionStart(), 1600u);
        EXPECT_EQ(f.m_view.GetSelectionLength(), 2000u);
    }
    {
        CViewFixture f; // 16-bit mono scrolled to frame 1000
        f.Load(1, 22050, 16, Bytes(20000 * 2, 0));
        Scroll(f.m_view, SB_PAGERIGHT, 5); // a page is 200 frames
        ASSERT_EQ(f.m_view.m_nFirstFrame, 1000);
        Drag(f.m_view, 101, 51, 300);
        // Dragged right to left, so the start comes from the smaller x: 51 / 2 = 25 rounded down,
        // and (1000 + 25) * 2 = 2050. The 50 pixels are 25 frames, 50 bytes.
        EXPECT_EQ(f.m_view.GetSelectionStart(), 2050u);
        EXPECT_EQ(f.m_view.GetSelectionLength(), 50u);
    }
}

TEST(ViewSelection, DragInvertsOnlyTheColumnsBetweenTheOldAndNewEnd) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    f.m_view.OnLButtonDown(100, 80);
    f.m_view.OnMouseMove(120, 80);
    f.m_view.OnMouseMove(110, 80);
    // Inverting twice restores a pixel, so moving back from 120 to 110 inverts just columns 110 to
    // 119 again. The rectangles reach one column further on both sides, because only their
    // interior is inverted.
    ASSERT_EQ(f.m_window.m_aOutside.size(), 2u);
    EXPECT_EQ(f.m_window.m_aOutside[0].eKind, CDrawCall::EKind::Xor);
    EXPECT_EQ(f.m_window.m_aOutside[0].rc, (CRect{99, 17, 121, 156}));
    EXPECT_EQ(f.m_window.m_aOutside[1].rc, (CRect{109, 17, 121, 156}));
    // A drag step never repaints the waveform.
    EXPECT_EQ(f.m_view.m_nOverview, 1);
    EXPECT_EQ(f.m_view.m_nDetail, 1);
}

TEST(ViewSelection, DragInTheUpperStereoLaneInvertsBothLanes) {
    CViewFixture f;
    f.Load(2, 8000, 16, Bytes(40000, 0));
    f.m_view.OnLButtonDown(50, 200);
    f.m_view.OnMouseMove(60, 200);
    ASSERT_EQ(f.m_window.m_aOutside.size(), 2u);
    // The channels share their frames, so a selection covers both lanes: one call a lane with the
    // same columns, leaving out the separator rows 317 to 320.
    EXPECT_EQ(f.m_window.m_aOutside[0].rc, (CRect{49, 162, 61, 317}));
    EXPECT_EQ(f.m_window.m_aOutside[1].rc, (CRect{49, 321, 61, 480}));
}

TEST(ViewSelection, MovesBeyondTheLimitsKeepTheLastEnd) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(6401, 128)); // step 11: F / step = 581
    f.m_view.OnLButtonDown(100, 80);
    // 581 is the last column accepted. A move to 582 or -1 is ignored, not held to the limit, so
    // the end stays where it was until a valid position comes.
    f.m_view.OnMouseMove(581, 80);
    EXPECT_EQ(f.m_view.m_nCurrentX, 581);
    f.m_view.OnMouseMove(582, 80);
    EXPECT_EQ(f.m_view.m_nCurrentX, 581);
    f.m_view.OnMouseMove(-1, 80);
    EXPECT_EQ(f.m_view.m_nCurrentX, 581);
    f.m_view.OnMouseMove(0, 80);
    EXPECT_EQ(f.m_view.m_nCurrentX, 0);
}

TEST(ViewSelection, DetailEndStaysOnAFrameOfTheSound) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100, 128));
    f.m_view.OnLButtonDown(10, 300);
    f.m_view.OnMouseMove(199, 300); // frame 99, the last
    EXPECT_EQ(f.m_view.m_nCurrentX, 199);
    f.m_view.OnMouseMove(200, 300);
    EXPECT_EQ(f.m_view.m_nCurrentX, 199);
}

// Unlike a move, a press beyond the sound is pulled back to the limit: 2 * 100 - 1 = 199 in the
// detail pane, F / step = 100 in the overview. Otherwise the byte range could run past the data.
TEST(ViewSelection, AnchorPastTheEndIsHeldToTheSound) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100, 128));
    f.m_view.OnLButtonDown(500, 300); // beyond the last frame in the detail pane
    EXPECT_EQ(f.m_view.m_nAnchorX, 199);
    f.m_view.OnMouseMove(0, 300);
    EXPECT_LE(f.m_view.GetSelectionStart() + f.m_view.GetSelectionLength(), 100u);
    CViewFixture g;
    g.Load(1, 8000, 8, Bytes(100, 128)); // overview step 1: F / step = 100
    g.m_view.OnLButtonDown(300, 80);
    EXPECT_EQ(g.m_view.m_nAnchorX, 100);
}

TEST(ViewSelection, PaintInvertsTheColumnsTheDragLeftInverted) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    Drag(f.m_view, 100, 120, 80);
    // The drag inverted columns 100 to 119 (the interior of 99..121); a paint does the same.
    ASSERT_EQ(f.m_window.m_aOutside.back().eKind, CDrawCall::EKind::Xor);
    EXPECT_EQ(f.m_window.m_aOutside.back().rc, (CRect{99, 17, 121, 156}));
    // The next drag step inverts only the difference, so a paint has to leave the same columns
    // inverted as the drag did. The band goes last, over the finished waveform.
    std::vector<CDrawCall>& aLog = f.Paint();
    ASSERT_EQ(aLog.back().eKind, CDrawCall::EKind::Xor);
    EXPECT_EQ(aLog.back().rc, (CRect{99, 17, 121, 156}));
    // Dragged right to left, the same.
    CViewFixture g;
    g.Load(1, 8000, 8, Bytes(100000, 128));
    Drag(g.m_view, 120, 100, 80);
    std::vector<CDrawCall>& aBack = g.Paint();
    ASSERT_EQ(aBack.back().eKind, CDrawCall::EKind::Xor);
    EXPECT_EQ(aBack.back().rc, (CRect{99, 17, 121, 156}));
}

TEST(ViewSelection, ZeroWidthSelectionActsAsNone) {
    CViewFixture f;
    Bytes data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<std::uint8_t>(i);
    }
    f.Load(1, 8000, 8, data);
    // Press and release at the same x leave pane 4 chosen but without width. Delete then has
    // nothing to remove, while an effect takes the whole sound.
    Drag(f.m_view, 100, 100, 300);
    EXPECT_EQ(f.m_view.m_nSelPane, 4);
    EXPECT_FALSE(f.m_view.CanEditDelete());
    CCommandTable table;
    f.m_view.RegisterCommands(table);
    EXPECT_FALSE(table.Query(ID_EDIT_DELETE).IsEnabled());
    ASSERT_TRUE(table.Query(ID_EFFECT_REVERSE).IsEnabled());
    ASSERT_TRUE(table.Execute(ID_EFFECT_REVERSE));
    const std::uint8_t* p = f.m_doc.LockData();
    // Byte i holds i modulo 256, so the last one, 999, wraps to 231 and comes first after the
    // reversal.
    EXPECT_EQ(p[0], static_cast<std::uint8_t>(999));
    EXPECT_EQ(p[999], 0);
    f.m_doc.UnlockData();
}

TEST(ViewSelection, DeleteShortensTheSoundAndCollapsesTheSelection) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(100000, 128));
    f.m_view.OnHScroll(SB_PAGERIGHT, 0);
    Drag(f.m_view, 100, 150, 300); // 25 frames from frame 1000 + 50
    CCommandTable table;
    f.m_view.RegisterCommands(table);
    ASSERT_TRUE(table.Query(ID_EDIT_DELETE).IsEnabled());
    ASSERT_TRUE(table.Execute(ID_EDIT_DELETE));
    EXPECT_EQ(f.m_doc.GetDataSize(), 100000u - 25);
    EXPECT_EQ(f.m_frame.m_dwShownSize, 100000u - 25);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    EXPECT_EQ(f.m_window.m_nScrollPos, 0);
    EXPECT_EQ(f.m_view.m_nSelPane, 0);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 0u);
    EXPECT_EQ(f.m_frame.m_dMs, 0.0);
    EXPECT_FALSE(table.Query(ID_EDIT_DELETE).IsEnabled());
}

TEST(ViewSelection, EffectsNeedASound) {
    CViewFixture f;
    CCommandTable table;
    f.m_view.RegisterCommands(table);
    EXPECT_FALSE(table.Query(ID_EFFECT_REVERSE).IsEnabled());
    EXPECT_FALSE(table.Execute(ID_EFFECT_REVERSE));
    f.Load(1, 8000, 8, Bytes(100, 128));
    // The commands were registered before the load, yet this one is enabled now: its state follows
    // the view's current sound, without registering again.
    EXPECT_TRUE(table.Query(ID_EFFECT_REVERSE).IsEnabled());
}

TEST(ViewSelection, SelectionFollowsTheStepWhenTheWindowNarrowsAndStaysInsideTheSound) {
    CViewFixture f;
    f.Load(1, 8000, 8, Bytes(6400, 128));
    Drag(f.m_view, 200, 400, 80); // frames 2000 .. 4000 at step 10
    f.m_window.m_nWidth = 320;    // step 20: frames 4000 .. 8000, past the end at 6400
    f.Paint();
    CCommandTable table;
    f.m_view.RegisterCommands(table);
    ASSERT_TRUE(table.Execute(ID_EDIT_DELETE));
    // The selection is kept in columns, so its frames change with the step. Frames 4000 to 6400 go
    // and 4000 stay; at the old step 2000 would go and 4400 stay.
    EXPECT_EQ(f.m_doc.GetDataSize(), 4000u);
}

} // namespace
} // namespace mirelo::test
