// Space on the view: what it plays (the selection, or from the cursor to the end), that it
// stops what runs, and that the detail pane follows the playback it started page by page.

#include <gtest/gtest.h>

#include "platform/WaveMessageQueue.h"
#include "res/CommandIds.h"
#include "support/DocFixture.h"
#include "support/FakeWaveSystem.h"
#include "support/MemoryProfile.h"
#include "view/MireloView.h"
#include "view/ViewActions.h"
#include "view/ViewFakes.h"

namespace mirelo {
namespace {

using test::Bytes;
using namespace std::chrono_literals;

class CDeviceViewWindow : public test::CFakeViewWindow, public CWaveMessageQueue {
public:
    CDeviceNotifier* GetDeviceNotifier() override { return this; }
};

struct PlayKeys : ::testing::Test {
    PlayKeys() : view(fx.doc, fx.frame) {
        fx.doc.AttachDevices(&system, &profile);
        view.Create(&window);
        view.RegisterCommands(table);
        fx.display.m_fields[IDC_RECORD_SECONDS] = "1";
        fx.display.m_lists[IDC_RECORD_RATE] = 0; // 8000 Hz, mono, 8 bits
        fx.display.m_lists[IDC_RECORD_CHANNELS] = 0;
        fx.display.m_lists[IDC_RECORD_BITS] = 0;
    }
    // 8000 frames of 8-bit mono at 8000 Hz on a 640-pixel view: 13 frames an overview column,
    // 320 frames in the detail pane.
    void LoadSound() {
        ASSERT_TRUE(fx.OpenBytes(test::PcmWave(1, 8000, 8, Bytes(8000, 0x40))));
        view.OnInitialUpdate();
        test::Paint(view);
    }
    // Where the queued block starts in the sound, in bytes.
    std::ptrdiff_t PlayedOffset() {
        std::uint8_t* p = fx.doc.LockData();
        fx.doc.UnlockData();
        return system.m_lastQueued.lpData - p;
    }
    int Opens() {
        int n = 0;
        for (const std::string& str : system.m_aLog) {
            n += str.rfind("Open", 0) == 0;
        }
        return n;
    }
    void Deliver() {
        CWaveMessageQueue::CMessage message{};
        ASSERT_TRUE(window.Wait(0ms, message)) << "no device message";
        view.OnDeviceMessage(message.eMessage, message.pHdr);
    }

    test::CFakeWaveSystem system;
    test::CMemoryProfile profile;
    test::CDocFixture fx;
    CDeviceViewWindow window;
    CMireloView view;
    CCommandTable table;
};

TEST_F(PlayKeys, SpacePlaysTheSelectionOrFromTheCursorToTheEnd) {
    struct CCase {
        const char* pszName;
        std::optional<std::uint64_t> nCursor;
        int nDragFrom, nDragTo; // overview columns; equal for no selection
        std::ptrdiff_t nOffset;
        std::uint32_t dwLength;
    };
    const CCase aCases[] = {
        {"no cursor: from frame 0", std::nullopt, 0, 0, 0, 8000},
        {"cursor at 3000", 3000, 0, 0, 3000, 5000},
        {"cursor on the last frame", 7999, 0, 0, 7999, 1},
        // Columns 100 to 150 are frames 1300 to 1950; the selection wins over the cursor.
        {"selection", 3000, 100, 150, 1300, 650},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(c.pszName);
        LoadSound();
        view.m_nCursorFrame = c.nCursor;
        if (c.nDragFrom != c.nDragTo) {
            test::Drag(view, c.nDragFrom, c.nDragTo, 40);
        }
        view.OnKeyDown(VK_SPACE, 0);
        ASSERT_EQ(view.m_nTransport, 2);
        EXPECT_EQ(PlayedOffset(), c.nOffset);
        EXPECT_EQ(system.m_lastQueued.dwBufferLength, c.dwLength);
        EXPECT_EQ(window.m_nTimerMs, 33);
        // Space again stops at once; the device's notification completes it.
        view.OnKeyDown(VK_SPACE, 0);
        EXPECT_EQ(view.m_nTransport, 0);
        EXPECT_EQ(window.m_nTimerMs, 0);
        Deliver();
        EXPECT_FALSE(fx.doc.IsDeviceOpen());
    }
}

TEST_F(PlayKeys, SpaceWithAModifierRepeatedOrWithNothingAfterTheCursorPlaysNothing) {
    LoadSound();
    for (unsigned uFlags :
         {unsigned{MK_SHIFT}, unsigned{MK_CONTROL}, unsigned{MK_ALT}, unsigned{MK_REPEAT}}) {
        EXPECT_FALSE(view.OnPlayKey(VK_SPACE, uFlags)) << uFlags;
    }
    view.m_nCursorFrame = 8000; // behind the last frame
    EXPECT_TRUE(view.OnPlayKey(VK_SPACE, 0));
    EXPECT_EQ(view.m_nTransport, 0);
    EXPECT_EQ(Opens(), 0);
    // A key that is not the view's transport key.
    EXPECT_FALSE(view.OnPlayKey('A', 0));
}

TEST_F(PlayKeys, SpaceStopsARecording) {
    ASSERT_TRUE(table.Execute(ID_PCM_RECORD));
    ASSERT_EQ(view.m_nTransport, 1);
    system.m_dwBytesSoFar = 800;
    view.OnKeyDown(VK_SPACE, 0);
    EXPECT_EQ(view.m_nTransport, 0);
    Deliver();
    EXPECT_EQ(fx.doc.GetDataSize(), 800u);
}

TEST_F(PlayKeys, TheDetailPaneTurnsAPageWhenTheLineOfSpaceLeavesIt) {
    LoadSound();
    view.m_nCursorFrame = 100;
    view.OnKeyDown(VK_SPACE, 0);
    ASSERT_EQ(view.m_nTransport, 2);
    // Frames 0 to 319 are shown; the line starts at frame 100, column 200.
    EXPECT_EQ(view.m_nFirstFrame, 0);
    struct CStep {
        std::uint32_t dwPosition; // bytes (frames) played since the cursor
        int nFirstFrame;          // the detail pane's first frame after the tick
        int nScrollPos;           // the thumb, as the scroll commands set it: first * 1000 / 7680
        int nLineX;               // the line's column in the detail pane, drawn last; -1: not shown
    };
    const CStep aSteps[] = {
        {219, 0, 0, 638},       // frame 319, the pane's last column pair: still shown
        {220, 320, 41, 0},      // frame 320 leaves the pane: the page starts at the line
        {500, 320, 41, 560},    // frame 600, shown
        {7000, 7100, 924, 0},   // frame 7100: a page that starts at the line
        {7900, 7680, 1000, -1}, // frame 8000, the end: the last page; the line is past it
    };
    const CRect de = view.m_rcDetail;
    for (const CStep& step : aSteps) {
        SCOPED_TRACE(step.dwPosition);
        system.m_dwPosition = step.dwPosition;
        window.m_aOutside.clear();
        view.OnTimer();
        EXPECT_EQ(view.m_nFirstFrame, step.nFirstFrame);
        EXPECT_EQ(window.m_nScrollPos, step.nScrollPos);
        ASSERT_FALSE(window.m_aOutside.empty());
        const CRect last = window.m_aOutside.back().rc;
        if (step.nLineX >= 0) {
            EXPECT_EQ(last, (CRect{step.nLineX - 1, de.nTop - 1, step.nLineX + 2, de.nBottom + 1}));
        } else {
            EXPECT_LT(last.nBottom, de.nTop) << "only the overview's line";
        }
    }
    view.OnKeyDown(VK_SPACE, 0);
    Deliver();
}

TEST_F(PlayKeys, TheLineLeavesAPageTheUserScrolledToAndThePlayCommandKeepsItsPage) {
    LoadSound();
    view.OnKeyDown(VK_SPACE, 0);
    // The user scrolls ahead of the line: the pane stays where the user put it.
    view.OnHScroll(SB_RIGHT, 0);
    ASSERT_EQ(view.m_nFirstFrame, 7680);
    system.m_dwPosition = 400;
    view.OnTimer();
    EXPECT_EQ(view.m_nFirstFrame, 7680);
    view.OnKeyDown(VK_SPACE, 0);
    Deliver();

    // The play command does not follow.
    view.OnHScroll(SB_LEFT, 0);
    system.m_dwPosition = 0;
    ASSERT_TRUE(table.Execute(ID_PCM_PLAY));
    system.m_dwPosition = 4000;
    view.OnTimer();
    EXPECT_EQ(view.m_nFirstFrame, 0);
    ASSERT_TRUE(table.Execute(ID_PCM_STOP));
    Deliver();
}

} // namespace
} // namespace mirelo
