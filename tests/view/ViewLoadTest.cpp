// The view while its document reads a sound in the background: the overview fills in from the
// start, the first screen of the detail pane is there at once, a long read shows its progress,
// and once settled every drawing call is what a sound read at once gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/LoadGate.h"
#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo {
namespace {

using test::Bytes;
using test::CDrawCall;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// 16-bit mono: 20,971,520 frames, 32,768 a column of the fixture's 640-pixel overview.
constexpr std::size_t kBigBytes = 40 * kMiB;
constexpr std::uint32_t kFramesPerColumn = 32768;

bool SameCalls(const std::vector<CDrawCall>& a, const std::vector<CDrawCall>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].eKind != b[i].eKind || !(a[i].rc == b[i].rc) || !(a[i].pen == b[i].pen) ||
            a[i].crFill != b[i].crFill) {
            return false;
        }
    }
    return true;
}

struct CLoadingView : test::CViewFixture {
    CLoadingView() {
        m_doc.LoadInBackground();
        m_doc.SetOnLoadEnd([this](bool bComplete) { m_view.OnLoadEnd(bComplete); });
    }
    // Opens the file as the framework does, without the first paint.
    void Open(const std::string& strName, const Bytes& file) {
        test::WriteFile(m_dir.File(strName), file);
        ASSERT_TRUE(m_doc.OpenDocumentFile(m_dir.File(strName)));
        m_view.OnInitialUpdate();
    }
    // The window's timer, until the view kills it (the load is settled).
    bool TickUntilSettled() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_window.m_nTimerMs != 0) {
            m_view.OnTimer();
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST(ViewLoad, TheOverviewFillsInAndEndsAsASoundReadAtOnce) {
    const Bytes file = test::PcmWave(1, 44100, 16, test::PatternBytes(kBigBytes, 11));
    test::CViewFixture reference;
    test::WriteFile(reference.m_dir.File("same.wav"), file);
    ASSERT_TRUE(reference.m_doc.OpenDocumentFile(reference.m_dir.File("same.wav")));
    reference.m_view.OnInitialUpdate();
    const std::vector<CDrawCall> aWhole = reference.Paint();
    const std::vector<CRect> aWholeColumns =
        test::BlackLinesIn(aWhole, reference.m_view.m_rcOverview);
    const std::vector<CRect> aWholeDetail = test::BlackLinesIn(aWhole, reference.m_view.m_rcDetail);
    ASSERT_EQ(aWholeColumns.size(), 640u);

    CLoadingView f;
    test::CLoadGate gate(24 * kMiB);
    f.m_doc.SetLoadGate(gate.Gate());
    f.Open("big.wav", file);
    ASSERT_TRUE(f.m_doc.IsLoading());
    EXPECT_EQ(f.m_window.m_nTimerMs, 50);
    ASSERT_TRUE(gate.WaitUntilReady(f.m_doc));
    const std::vector<CDrawCall>& aPartial = f.Paint();
    // The columns whose frames are all in: 24 MiB of 2-byte frames, 32,768 frames a column.
    const std::vector<CRect> aColumns = test::BlackLinesIn(aPartial, f.m_view.m_rcOverview);
    ASSERT_EQ(aColumns.size(), 24 * kMiB / 2 / kFramesPerColumn);
    EXPECT_EQ(aColumns, std::vector<CRect>(aWholeColumns.begin(), aWholeColumns.begin() + 384));
    EXPECT_EQ(test::BlackLinesIn(aPartial, f.m_view.m_rcDetail), aWholeDetail)
        << "the first screen of the detail pane is there at once";

    // A tick repaints; from the twentieth on (about a second) the status bar shows the progress.
    for (int i = 1; i < 20; ++i) {
        const int nInvalidations = f.m_window.m_nInvalidations;
        f.m_view.OnTimer();
        EXPECT_EQ(f.m_window.m_nInvalidations, nInvalidations + 1);
        EXPECT_EQ(f.m_frame.m_strStatus, "") << i;
    }
    f.m_view.OnTimer();
    EXPECT_EQ(f.m_frame.m_strStatus, "読み込み中 60%");

    gate.Open();
    ASSERT_TRUE(f.TickUntilSettled());
    EXPECT_FALSE(f.m_doc.IsLoading());
    EXPECT_EQ(f.m_frame.m_strStatus, "") << "the idle prompt is back";
    EXPECT_TRUE(SameCalls(f.Paint(), aWhole));
}

TEST(ViewLoad, ThePiecesSummarisedWhileReadingAreNotScannedAgainOnceWhole) {
    const Bytes file = test::PcmWave(1, 44100, 16, test::PatternBytes(kBigBytes, 13));
    test::CViewFixture reference;
    test::WriteFile(reference.m_dir.File("same.wav"), file);
    ASSERT_TRUE(reference.m_doc.OpenDocumentFile(reference.m_dir.File("same.wav")));
    reference.m_view.OnInitialUpdate();
    const std::vector<CRect> aWholeColumns =
        test::BlackLinesIn(reference.Paint(), reference.m_view.m_rcOverview);

    CLoadingView f;
    test::CLoadGate gate(24 * kMiB);
    f.m_doc.SetLoadGate(gate.Gate());
    f.Open("big.wav", file);
    ASSERT_TRUE(gate.WaitUntilReady(f.m_doc));
    f.Paint();
    gate.Open();
    ASSERT_TRUE(f.TickUntilSettled());
    // The first pieces, silenced behind the view's back once the sound is whole: a view that
    // scanned them again for the end of the read (a long stall of the window on a long sound)
    // would draw the silence in the overview's first 384 columns.
    std::uint8_t* pData = f.m_doc.LockData();
    std::fill(pData, pData + 24 * kMiB, std::uint8_t{0});
    f.m_doc.UnlockData();
    EXPECT_EQ(test::BlackLinesIn(f.Paint(), f.m_view.m_rcOverview), aWholeColumns);
}

TEST(ViewLoad, AReadThatFailsBringsBackTheViewOfTheSoundBefore) {
    CLoadingView f;
    f.Load(1, 11025, 8, test::PatternBytes(640000, 3));
    f.m_view.OnHScroll(SB_THUMBPOSITION, 40);
    test::Drag(f.m_view, 100, 150, 80);
    const int nFirstFrame = f.m_view.m_nFirstFrame;
    const int nScrollPos = f.m_window.m_nScrollPos;
    const std::uint32_t dwSelStart = f.m_view.GetSelectionStart();
    const std::uint32_t dwSelLength = f.m_view.GetSelectionLength();
    ASSERT_NE(nFirstFrame, 0);
    ASSERT_NE(dwSelLength, 0u);
    const std::vector<CDrawCall> aBefore = f.Paint();

    test::CLoadGate gate(24 * kMiB);
    f.m_doc.SetLoadGate(gate.Gate());
    f.Open("big.wav", test::PcmWave(2, 44100, 16, test::PatternBytes(kBigBytes, 12)));
    ASSERT_TRUE(gate.WaitUntilReady(f.m_doc));
    EXPECT_EQ(f.m_view.m_nFirstFrame, 0);
    EXPECT_EQ(f.m_view.GetSelectionLength(), 0u);
    std::filesystem::resize_file(f.m_dir.File("big.wav"), 44 + 30 * kMiB);
    gate.Open();
    ASSERT_TRUE(f.TickUntilSettled());

    ASSERT_EQ(f.m_box.m_aShown.size(), 1u);
    EXPECT_EQ(f.m_view.m_nFirstFrame, nFirstFrame);
    EXPECT_EQ(f.m_window.m_nScrollPos, nScrollPos);
    EXPECT_EQ(f.m_view.GetSelectionStart(), dwSelStart);
    EXPECT_EQ(f.m_view.GetSelectionLength(), dwSelLength);
    EXPECT_TRUE(SameCalls(f.Paint(), aBefore));
}

TEST(ViewLoad, ASoundReadAtOnceEndsTheDisplayOfTheLoadItReplaces) {
    CLoadingView f;
    test::CLoadGate gate(24 * kMiB);
    f.m_doc.SetLoadGate(gate.Gate());
    f.Open("big.wav", test::PcmWave(2, 44100, 16, test::PatternBytes(kBigBytes, 13)));
    ASSERT_TRUE(gate.WaitUntilReady(f.m_doc));
    ASSERT_EQ(f.m_window.m_nTimerMs, 50);
    const Bytes small = test::PatternBytes(64000, 14);
    f.Open("small.wav", test::PcmWave(1, 8000, 8, small));
    EXPECT_FALSE(f.m_doc.IsLoading());
    EXPECT_EQ(f.m_window.m_nTimerMs, 0) << "the timer is free for playback again";
    test::CViewFixture reference;
    reference.Load(1, 8000, 8, small);
    EXPECT_TRUE(SameCalls(f.Paint(), reference.Paint()));
}

TEST(ViewLoad, AReadThatEndsPostsATickThatSettlesItAndACancelledOnePostsNone) {
    {
        CLoadingView f;
        test::CLoadGate gate(24 * kMiB);
        f.m_doc.SetLoadGate(gate.Gate());
        f.Open("big.wav", test::PcmWave(1, 44100, 16, test::PatternBytes(kBigBytes, 15)));
        ASSERT_TRUE(gate.WaitUntilReady(f.m_doc));
        EXPECT_EQ(f.m_window.m_nPostedTicks.load(), 0);
        gate.Open();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (f.m_window.m_nPostedTicks.load() == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(f.m_window.m_nPostedTicks.load(), 1) << "one tick, from the last thread";
        // The posted tick alone settles the read: no wait for the timer's next one.
        f.m_view.OnTimer();
        EXPECT_FALSE(f.m_doc.IsLoading());
        EXPECT_EQ(f.m_window.m_nTimerMs, 0);
    }
    {
        CLoadingView f;
        test::CLoadGate gate(24 * kMiB);
        f.m_doc.SetLoadGate(gate.Gate());
        f.Open("big.wav", test::PcmWave(1, 44100, 16, test::PatternBytes(kBigBytes, 16)));
        ASSERT_TRUE(gate.WaitUntilReady(f.m_doc));
        // Another open ends the read: nobody waits for it, and nothing is posted.
        f.Open("small.wav", test::PcmWave(1, 8000, 8, test::PatternBytes(64000, 17)));
        EXPECT_FALSE(f.m_doc.IsLoading());
        EXPECT_EQ(f.m_window.m_nPostedTicks.load(), 0);
    }
}

} // namespace
} // namespace mirelo
