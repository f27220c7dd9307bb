// The cursor and the keyboard selection: where a click puts the cursor in each pane and at each
// zoom level, how the selection keys move the selection's end, what the readouts and the status
// bar show, where the cursor's line and the band are drawn, and what becomes of the cursor when
// the sound changes. Every expected frame is worked out by hand from the layout of a 640 x 480
// client area (overview 17..156, detail 162..480; stereo lanes 17..84, 88..156, 162..317,
// 321..480).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/MenuResources.h"
#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

// The inverted column x of a lane, top to bottom, as the cursor's line draws it.
CDrawCall Column(int x, const CRect& rc) {
    return {CDrawCall::EKind::Xor, CRect{x - 1, rc.nTop - 1, x + 2, rc.nBottom + 1}, CPen{}, 0};
}

std::vector<CRect> XorRects(const std::vector<CDrawCall>& aLog) {
    std::vector<CRect> aRects;
    for (const CDrawCall& c : aLog) {
        if (c.eKind == CDrawCall::EKind::Xor) {
            aRects.push_back(c.rc);
        }
    }
    return aRects;
}

std::vector<CRect> RectsOf(const std::vector<CDrawCall>& aCalls) {
    std::vector<CRect> aRects;
    for (const CDrawCall& c : aCalls) {
        aRects.push_back(c.rc);
    }
    return aRects;
}

void Key(CMireloView& view, int nKey, unsigned uFlags) {
    EXPECT_TRUE(view.OnKeyDown(nKey, uFlags)) << nKey;
}

// A mono sound of iFrames 16-bit frames at 8000 Hz.
void LoadMono16(CViewFixture& f, std::size_t iFrames) {
    f.Load(1, 8000, 16, Bytes(iFrames * 2, 0));
}

TEST(ViewCursor, AClickPutsTheCursorOnTheFrameUnderItInEachPaneAndLevel) {
    struct CCase {
        const char* pszName;
        std::uint16_t nChannels;
        std::size_t iFrames;
        int nPagesRight; // SB_PAGERIGHT steps of F / 100 frames before the click
        int nLevel;
        int x;
        int y;
        std::uint64_t ullCursor;
    };
    const CCase aCases[] = {
        // F = 6400: 10 frames an overview column.
        {"OverviewStep10", 1, 6400, 0, 0, 100, 80, 1000},
        // F = 100000: 157 frames a column (100000 / 640 = 156 rest 160).
        {"OverviewStep157", 1, 100000, 0, 0, 200, 80, 31400},
        // Past the last drawn column (6401 / 11 = 581): held at column 581.
        {"OverviewPastTheEnd", 1, 6401, 0, 0, 600, 80, 581 * 11},
        // Level 0, two pixels a frame: x 101 is frame 50.
        {"Detail", 1, 100000, 0, 0, 101, 300, 50},
        // Scrolled by a page of 1000 frames.
        {"DetailScrolled", 1, 100000, 1, 0, 101, 300, 1050},
        // Past the last frame of a 100-frame sound: held at x 199, frame 99.
        {"DetailPastTheEnd", 1, 100, 0, 0, 300, 300, 99},
        // Level 3 is 4 frames a pixel.
        {"DetailLevel3", 1, 100000, 0, 3, 101, 300, 404},
        {"DetailLevel3Scrolled", 1, 100000, 2, 3, 101, 300, 2404},
        // Level 2 of a 1000-frame sound (2 frames a pixel, 500 columns): past the end the
        // column after the last frame's, which is the end of the sound.
        {"DetailLevel2PastTheEnd", 1, 1000, 0, 2, 600, 300, 1000},
        // The lower lane of a stereo detail pane.
        {"StereoLowerLane", 2, 100000, 0, 0, 41, 400, 20},
        {"StereoOverviewLowerLane", 2, 6400, 0, 0, 7, 100, 70},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CViewFixture f;
        f.Load(c.nChannels, 8000, 16, Bytes(c.iFrames * 2 * c.nChannels, 0));
        EXPECT_FALSE(f.m_view.m_nCursorFrame);
        f.m_view.m_nZoomLevel = c.nLevel;
        Scroll(f.m_view, SB_PAGERIGHT, c.nPagesRight);
        Click(f.m_view, c.x, c.y);
        ASSERT_TRUE(f.m_view.m_nCursorFrame);
        EXPECT_EQ(*f.m_view.m_nCursorFrame, c.ullCursor);
        EXPECT_EQ(f.m_view.GetSelectionLength(), 0u);
    }
}

TEST(ViewCursor, TheLineShowsInBothPanesOnlyWhileNothingIsSelected) {
    CViewFixture f;
    LoadMono16(f, 100000);
    const CRect ov = f.m_view.m_rcOverview;
    const CRect de = f.m_view.m_rcDetail;
    // No click yet: no line in a paint.
    EXPECT_TRUE(XorRects(f.Paint()).empty());
    // Frame 50: overview column 50 / 157 = 0, detail x 100.
    f.m_window.m_aOutside.clear();
    Click(f.m_view, 101, 300);
    EXPECT_EQ(RectsOf(f.m_window.m_aOutside), RectsOf({Column(0, ov), Column(100, de)}));
    EXPECT_EQ(XorRects(f.Paint()), RectsOf({Column(0, ov), Column(100, de)}));
    EXPECT_EQ(f.m_frame.m_strStatus, "カーソル 0.006 秒");
    // A second click takes the line from the old frame to the new: frame 31400 is overview
    // column 200, outside the detail pane.
    f.m_window.m_aOutside.clear();
    Click(f.m_view, 200, 80);
    EXPECT_EQ(RectsOf(f.m_window.m_aOutside),
              RectsOf({Column(0, ov), Column(100, de), Column(200, ov)}));
    EXPECT_EQ(f.m_frame.m_strStatus, "カーソル 3.925 秒");
    // A drag hides it while the band shows and brings it back when the band goes.
    f.m_view.OnLButtonDown(300, 300);
    f.Paint();
    f.m_window.m_aOutside.clear();
    f.m_view.OnMouseMove(340, 300);
    EXPECT_EQ(RectsOf(f.m_window.m_aOutside),
              (std::vector<CRect>{CRect{299, 162, 341, 480}, Column(200, ov).rc}));
    EXPECT_EQ(XorRects(f.Paint()), (std::vector<CRect>{CRect{299, 162, 341, 480}}));
    f.m_window.m_aOutside.clear();
    f.m_view.OnMouseMove(300, 300);
    EXPECT_EQ(RectsOf(f.m_window.m_aOutside),
              (std::vector<CRect>{CRect{299, 162, 341, 480}, Column(200, ov).rc}));
    f.m_view.OnLButtonUp(300, 300);
    // A press that moved sets no cursor, even when the selection came back to nothing.
    EXPECT_EQ(*f.m_view.m_nCursorFrame, 31400u);
    EXPECT_EQ(XorRects(f.Paint()), RectsOf({Column(200, ov)}));
}

TEST(ViewCursor, StereoLinesCoverBothLanesOfEachPane) {
    CViewFixture f;
    f.Load(2, 8000, 8, Bytes(2 * 6400, 128));
    Click(f.m_view, 41, 400); // frame 20: overview column 2, detail x 40
    EXPECT_EQ(
        XorRects(f.Paint()),
        RectsOf({Column(2, f.m_view.m_rcOverviewUpper), Column(2, f.m_view.m_rcOverviewLower),
                 Column(40, f.m_view.m_rcDetailUpper), Column(40, f.m_view.m_rcDetailLower)}));
}

// Each row: a start, keys, and the selection, cursor and readout they leave, on a 16-bit mono
// sound of 100000 frames at 8000 Hz (2 bytes a frame, 157 frames an overview column).
TEST(ViewKeys, SelectionKeysMoveTheEndByAFrameOrAPixelsFrames) {
    struct CKey {
        int nKey;
        unsigned uFlags;
        int nTimes;
    };
    struct CCase {
        const char* pszName;
        int nLevel;
        std::function<void(CMireloView&)> start;
        std::vector<CKey> aKeys;
        std::uint32_t dwStart; // bytes
        std::uint32_t dwLength;
        std::uint64_t ullCursor;
        int nFirstFrame;
    };
    auto none = [](CMireloView&) {};
    const CCase aCases[] = {
        {"NoClickStartsAtFrame0", 0, none, {{VK_RIGHT, MK_SHIFT, 3}}, 0, 6, 0, 0},
        {"FromTheCursorLeftwards",
         0,
         [](CMireloView& v) { Click(v, 101, 300); }, // frame 50
         {{VK_LEFT, MK_SHIFT, 2}},
         2 * 48,
         2 * 2,
         50,
         0},
        {"BackToNothing",
         0,
         [](CMireloView& v) { Click(v, 101, 300); },
         {{VK_LEFT, MK_SHIFT, 2}, {VK_RIGHT, MK_SHIFT, 2}},
         2 * 50,
         0,
         50,
         0},
        {"Level3MovesFourFrames",
         3,
         [](CMireloView& v) { Click(v, 101, 300); }, // frame 404
         {{VK_RIGHT, MK_SHIFT, 2}},
         2 * 404,
         2 * 8,
         404,
         0},
        // Shift+End reaches frame 100000 and scrolls the pane to its end (100000 - 320).
        {"ToTheEndFromAnOverviewClick",
         0,
         [](CMireloView& v) { Click(v, 100, 80); }, // frame 15700
         {{VK_END, MK_SHIFT, 1}},
         2 * 15700,
         2 * (100000 - 15700),
         15700,
         100000 - 320},
        {"ToTheStart",
         0,
         [](CMireloView& v) { Click(v, 101, 300); },
         {{VK_HOME, MK_SHIFT, 1}},
         0,
         2 * 50,
         50,
         0},
        // A drag over overview columns 100 to 150 (frames 15700 to 23550): its moving end goes on
        // by one frame and its anchor becomes the cursor; the pane follows the end, whose last
        // frame comes to the right edge.
        {"ExtendsADrag",
         0,
         [](CMireloView& v) { Drag(v, 100, 150, 80); },
         {{VK_RIGHT, MK_SHIFT, 1}},
         2 * 15700,
         2 * 7851,
         15700,
         23550 - 319},
        // A drag leftwards in the detail pane, x 101 to 51: frames 25 to 50, anchor 50.
        {"ExtendsALeftwardDrag",
         0,
         [](CMireloView& v) { Drag(v, 101, 51, 300); },
         {{VK_LEFT, MK_SHIFT, 1}},
         2 * 24,
         2 * 26,
         50,
         0},
        {"StopsAtTheStart", 0, none, {{VK_LEFT, MK_SHIFT, 3}}, 0, 0, 0, 0},
        {"StopsAtTheEnd",
         0,
         none,
         {{VK_END, MK_SHIFT, 1}, {VK_RIGHT, MK_SHIFT, 2}},
         0,
         200000,
         0,
         100000 - 320},
        {"AllAndBackFromTheEnd",
         0,
         none,
         {{'A', MK_CONTROL, 1}, {VK_LEFT, MK_SHIFT, 1}},
         0,
         2 * 99999,
         0,
         99998 - 319},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CViewFixture f;
        LoadMono16(f, 100000);
        f.m_view.m_nZoomLevel = c.nLevel;
        c.start(f.m_view);
        for (const CKey& key : c.aKeys) {
            for (int i = 0; i < key.nTimes; ++i) {
                Key(f.m_view, key.nKey, key.uFlags);
            }
        }
        EXPECT_EQ(f.m_view.GetSelectionStart(), c.dwStart);
        EXPECT_EQ(f.m_view.GetSelectionLength(), c.dwLength);
        ASSERT_TRUE(f.m_view.m_nCursorFrame);
        EXPECT_EQ(*f.m_view.m_nCursorFrame, c.ullCursor);
        EXPECT_EQ(f.m_view.m_nFirstFrame, c.nFirstFrame);
        // The readout as for a drag of that many frames.
        const double dMs = c.dwLength / 2 / 8000.0 * 1000.0;
        EXPECT_DOUBLE_EQ(f.m_frame.m_dMs, dMs);
        EXPECT_DOUBLE_EQ(f.m_frame.m_dHz, dMs != 0.0 ? 1000.0 / dMs : 0.0);
    }
}

TEST(ViewKeys, AllEscapeAndTheKeysTheViewLeavesToScrolling) {
    CViewFixture f;
    LoadMono16(f, 100000);
    Key(f.m_view, 'A', MK_CONTROL);
    EXPECT_EQ(f.m_view.GetSelectionStart(), 0u);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 200000u);
    EXPECT_DOUBLE_EQ(f.m_frame.m_dMs, 12500.0);
    EXPECT_TRUE(f.m_view.CanEditDelete());
    // Ctrl+A keeps the cursor as it was: none.
    EXPECT_FALSE(f.m_view.m_nCursorFrame);
    Key(f.m_view, VK_ESCAPE, 0);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 0u);
    EXPECT_EQ(f.m_frame.m_dMs, 0.0);
    EXPECT_FALSE(f.m_view.CanEditDelete());
    // Nothing left to clear, and the plain keys scroll as the scroll bar does.
    EXPECT_FALSE(f.m_view.OnKeyDown(VK_ESCAPE, 0));
    for (int nKey : {VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_PRIOR, VK_NEXT}) {
        EXPECT_FALSE(f.m_view.OnKeyDown(nKey, 0)) << nKey;
    }
    EXPECT_FALSE(f.m_view.OnKeyDown('A', 0));
    EXPECT_FALSE(f.m_view.OnKeyDown(VK_RIGHT, MK_CONTROL | MK_SHIFT));
    // Esc also clears a selection made with the mouse.
    Drag(f.m_view, 100, 150, 80);
    ASSERT_NE(f.m_view.GetSelectionLength(), 0u);
    Key(f.m_view, VK_ESCAPE, 0);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 0u);
    // An empty sound takes no keys.
    CViewFixture g;
    g.Paint();
    EXPECT_FALSE(g.m_view.OnKeyDown(VK_RIGHT, MK_SHIFT));
    EXPECT_FALSE(g.m_view.OnKeyDown('A', MK_CONTROL));
}

TEST(ViewKeys, AKeySelectionShowsItsBandInBothPanesAndKeepsItsFramesWhenScrolled) {
    CViewFixture f;
    LoadMono16(f, 100000);
    Click(f.m_view, 101, 300); // frame 50
    f.m_window.m_aOutside.clear();
    Key(f.m_view, VK_RIGHT, MK_SHIFT);
    Key(f.m_view, VK_RIGHT, MK_SHIFT);
    Key(f.m_view, VK_RIGHT, MK_SHIFT);
    // Frames 50 to 52: overview column 0, detail x 100 to 105. The first key takes the
    // cursor's line away; each key inverts the old band away and the new one over.
    const CRect bandOv{-1, 17, 2, 156};
    const CRect band1{99, 162, 103, 480};
    const CRect band2{99, 162, 105, 480};
    const CRect band3{99, 162, 107, 480};
    const CRect ov = f.m_view.m_rcOverview;
    const CRect de = f.m_view.m_rcDetail;
    EXPECT_EQ(XorRects(f.m_window.m_aOutside),
              (std::vector<CRect>{Column(0, ov).rc, Column(100, de).rc, bandOv, band1, bandOv,
                                  band1, bandOv, band2, bandOv, band2, bandOv, band3}));
    EXPECT_EQ(XorRects(f.Paint()), (std::vector<CRect>{bandOv, band3}));
    // A page right (1000 frames) leaves the frames selected and draws their band off the
    // pane: nothing in the detail pane.
    f.m_window.m_aOutside.clear();
    f.m_view.OnHScroll(SB_PAGERIGHT, 0);
    EXPECT_EQ(f.m_view.GetSelectionStart(), 100u);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 6u);
    EXPECT_TRUE(XorRects(f.m_window.m_aOutside).empty());
    EXPECT_EQ(XorRects(f.Paint()), (std::vector<CRect>{bandOv}));
    // The next key brings the end back into sight: its last frame, 53, at the left edge.
    Key(f.m_view, VK_RIGHT, MK_SHIFT);
    EXPECT_EQ(f.m_view.m_nFirstFrame, 53);
    EXPECT_EQ(XorRects(f.Paint()), (std::vector<CRect>{bandOv, CRect{-1, 162, 3, 480}}));
}

TEST(ViewCursor, EditsMoveOrRemoveTheCursor) {
    CViewFixture f;
    LoadMono16(f, 100000);
    // A delete of frames 5 to 25 (a detail drag from x 11 to 51) before the cursor at 100.
    Click(f.m_view, 201, 300);
    Drag(f.m_view, 11, 51, 300);
    f.m_view.OnEditDelete();
    EXPECT_EQ(f.m_doc.GetDataSize(), 2u * (100000 - 20));
    EXPECT_EQ(*f.m_view.m_nCursorFrame, 80u);
    // A delete of the frames the cursor stands on leaves it where they were.
    Paint(f.m_view);
    Click(f.m_view, 161, 300); // frame 80
    Key(f.m_view, VK_RIGHT, MK_SHIFT);
    Key(f.m_view, VK_RIGHT, MK_SHIFT);
    f.m_view.OnEditDelete();
    EXPECT_EQ(f.m_doc.GetDataSize(), 2u * (100000 - 22));
    EXPECT_EQ(*f.m_view.m_nCursorFrame, 80u);
    EXPECT_EQ(f.m_frame.m_strStatus, "カーソル 0.010 秒");
    // Undo keeps a cursor that is still on the sound; one on the last frame, and a redo back
    // to a shorter sound than that: gone.
    f.m_doc.OnEditUndo();
    EXPECT_EQ(*f.m_view.m_nCursorFrame, 80u);
    Paint(f.m_view);
    f.m_view.OnHScroll(SB_RIGHT, 0);
    Click(f.m_view, 639, 300); // the last frame, 99979
    ASSERT_EQ(*f.m_view.m_nCursorFrame, 99979u);
    f.m_doc.OnEditRedo();
    EXPECT_EQ(f.m_doc.GetDataSize(), 2u * (100000 - 22));
    EXPECT_FALSE(f.m_view.m_nCursorFrame);
    EXPECT_EQ(f.m_frame.m_strStatus, "");
    // An open takes the cursor and the zoom level.
    Click(f.m_view, 101, 300);
    f.m_view.m_nZoomLevel = 4;
    LoadMono16(f, 5000);
    EXPECT_FALSE(f.m_view.m_nCursorFrame);
    EXPECT_EQ(f.m_view.m_nZoomLevel, 0);
    EXPECT_EQ(f.m_frame.m_strStatus, "");
    EXPECT_TRUE(XorRects(f.Paint()).empty());
}

} // namespace
} // namespace mirelo::test
