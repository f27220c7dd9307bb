/*
 * Checks how a view turns a sound into printed lines, without a printer. A test loads samples
 * through CViewFixture, passes a CRecordingDC to one of the PrintWave functions and compares the
 * recorded calls with exact coordinates. Lines splits the record by pen colour: black is the wave,
 * one line for a step between two frames, and grey is the centre lines. The paged tests share
 * PagedRenderTest, whose Page records a single page of a fixed area, and set its lines against
 * CountPrintPages. The selection test works through one view in stages, each building on the
 * scroll position and selection left before it.
 */
#include <gtest/gtest.h>

#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);

// Keeps the drawing order, so entry i of the result is step i of the wave and can be compared by
// index.
std::vector<CDrawCall> Lines(const std::vector<CDrawCall>& aLog, COLORREF cr) {
    std::vector<CDrawCall> aOut;
    for (const CDrawCall& c : aLog) {
        if (c.eKind == CDrawCall::EKind::Line && c.pen.crColor == cr) {
            aOut.push_back(c);
        }
    }
    return aOut;
}

struct COffsetCase {
    const char* pszName;
    std::uint16_t wBits;
    Bytes data;
    std::vector<int> aOffsets; // upwards from the centre line, frame by frame
};

// Both formats scale to 127 units and truncate towards zero. 8 bits: (0 - 128) x 127 / 128 = -127
// and (255 - 128) x 127 / 128 = 126; 16 bits: -32768 x 127 / 32768 = -127 and 32767 x 127 / 32768
// = 126.
const COffsetCase kOffsetCases[] = {
    {"Mono8", 8, Bytes{0, 255, 128, 128}, {-127, 126, 0, 0}},
    {"Mono16", 16, Samples16({-32768, 32767, 0, 0}), {-127, 126, 0, 0}},
};

// GoogleTest finds this by argument lookup and shows the name in failures instead of the bytes of
// the struct.
void PrintTo(const COffsetCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class PrintedOffsetTest : public ::testing::TestWithParam<COffsetCase> {};

TEST_P(PrintedOffsetTest, SamplesMapToOffsetsFromTheCentre) {
    const COffsetCase& c = GetParam();
    CViewFixture fx;
    fx.Load(1, 8000, c.wBits, c.data);
    std::vector<CDrawCall> aLog;
    CRecordingDC dc(aLog);
    c.wBits == 8 ? fx.m_view.PrintWaveMono8(dc, 1, 0, 0, 1000, 256, 1)
                 : fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1000, 256, 1);
    std::vector<CDrawCall> aWave = Lines(aLog, kBlack);
    // Four frames make three steps, each from frame t to t + 1, 2 units wide.
    ASSERT_EQ(aWave.size(), 3u);
    for (std::size_t i = 0; i < aWave.size(); ++i) {
        // Vertical units grow downwards, so an upward offset is subtracted: the first step runs
        // from (0, 255) to (2, 2).
        EXPECT_EQ(aWave[i].rc, (CRect{static_cast<int>(2 * i), 128 - c.aOffsets[i],
                                      static_cast<int>(2 * i + 2), 128 - c.aOffsets[i + 1]}));
        EXPECT_EQ(aWave[i].pen.nWidth, 1);
    }
    // The centre line spans the full 1000 units, although the wave ends at 6.
    ASSERT_EQ(Lines(aLog, kGrey).size(), 1u);
    EXPECT_EQ(Lines(aLog, kGrey)[0].rc, (CRect{0, 128, 1000, 128}));
}

INSTANTIATE_TEST_SUITE_P(Formats, PrintedOffsetTest, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

TEST(PrintRenderTest, StereoLanesHaveTheirOwnCentres) {
    CViewFixture fx;
    // Frames: (silence, silence), (top, bottom) in 8 bits.
    fx.Load(2, 8000, 8, Bytes{128, 128, 255, 0});
    std::vector<CDrawCall> aLog;
    CRecordingDC dc(aLog);
    // 512 units hold two rows of 256, each with a lane centre at 64 and at 193. The two frames
    // fill one step of the first row, yet the second row gets its centre lines too.
    fx.m_view.PrintWaveStereo8(dc, 1, 0, 0, 1000, 512, 1);
    std::vector<CDrawCall> aGrey = Lines(aLog, kGrey);
    ASSERT_EQ(aGrey.size(), 4u);
    EXPECT_EQ(aGrey[0].rc.nTop, 64);
    EXPECT_EQ(aGrey[1].rc.nTop, 193);
    EXPECT_EQ(aGrey[2].rc.nTop, 256 + 64);
    EXPECT_EQ(aGrey[3].rc.nTop, 256 + 193);
    std::vector<CDrawCall> aWave = Lines(aLog, kBlack);
    ASSERT_EQ(aWave.size(), 2u);
    // (255 - 128) x 63 / 128 = 62 up; (0 - 128) x 63 / 128 = -63.
    EXPECT_EQ(aWave[0].rc, (CRect{0, 64, 2, 64 - 62}));
    EXPECT_EQ(aWave[1].rc, (CRect{0, 193, 2, 193 + 63}));
}

TEST(PrintRenderTest, Stereo16UsesTheLaneAmplitude) {
    CViewFixture fx;
    // The 16-bit extremes give the same ends as the 8-bit ones: 32767 x 63 / 32768 = 62 and -32768
    // x 63 / 32768 = -63.
    fx.Load(2, 8000, 16, Samples16({0, 0, 32767, -32768}));
    std::vector<CDrawCall> aLog;
    CRecordingDC dc(aLog);
    fx.m_view.PrintWaveStereo16(dc, 1, 0, 0, 1000, 256, 1);
    std::vector<CDrawCall> aWave = Lines(aLog, kBlack);
    ASSERT_EQ(aWave.size(), 2u);
    EXPECT_EQ(aWave[0].rc, (CRect{0, 64, 2, 64 - 62}));
    EXPECT_EQ(aWave[1].rc, (CRect{0, 193, 2, 193 + 63}));
}

// 1000 x 1100 units: 4 rows of 500 steps, 2000 frames a page.
class PagedRenderTest : public ::testing::Test {
protected:
    // Each sample equals its frame number, so a line's height tells which part of the sound it
    // shows, to about 258 frames a unit. The count must stay within 32768 for the values to fit.
    void LoadRamp(std::size_t iFrames) {
        std::vector<std::int16_t> aSamples(iFrames);
        for (std::size_t i = 0; i < iFrames; ++i) {
            aSamples[i] = static_cast<std::int16_t>(i);
        }
        m_fx.Load(1, 22050, 16, Samples16(aSamples));
    }
    std::vector<CDrawCall> Page(unsigned uPage) {
        std::vector<CDrawCall> aLog;
        CRecordingDC dc(aLog);
        m_fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1000, 1100, uPage);
        return aLog;
    }
    CViewFixture m_fx;
};

TEST_F(PagedRenderTest, RowsContinueAcrossPages) {
    LoadRamp(4500);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 1100), 3u);
    std::vector<CDrawCall> aFirst = Page(1);
    EXPECT_EQ(Lines(aFirst, kGrey).size(), 4u);
    // The page's last step ends on frame 2000, which also opens page 2, so no step is lost between
    // pages.
    EXPECT_EQ(Lines(aFirst, kBlack).size(), 2000u);
    // Page 2's first row starts with frame 2000 at the left edge.
    std::vector<CDrawCall> aSecond = Lines(Page(2), kBlack);
    ASSERT_EQ(aSecond.size(), 2000u);
    EXPECT_EQ(aSecond[0].rc.nLeft, 0);
    EXPECT_EQ(aSecond[0].rc.nTop, 128 - 2000 * 127 / 32768);
    // The last row of page 2 lies 3 rows down and holds frames 3500 to 3999.
    EXPECT_EQ(aSecond[1500].rc.nTop, 3 * 256 + 128 - 3500 * 127 / 32768);
    // The third page holds 500 steps less one: the last frame has no successor.
    std::vector<CDrawCall> aThird = Page(3);
    EXPECT_EQ(Lines(aThird, kBlack).size(), 499u);
    EXPECT_EQ(Lines(aThird, kGrey).size(), 4u);
}

TEST_F(PagedRenderTest, ExactlyFullPagesAddOneOfCentreLines) {
    // The count is 4000 / 2000 + 1 = 3 even though nothing is left over.
    LoadRamp(4000);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 1100), 3u);
    std::vector<CDrawCall> aThird = Page(3);
    EXPECT_TRUE(Lines(aThird, kBlack).empty());
    EXPECT_EQ(Lines(aThird, kGrey).size(), 4u);
}

TEST_F(PagedRenderTest, EmptySoundDrawsNothingOnOnePage) {
    // The fixture's document has opened nothing yet.
    EXPECT_TRUE(Page(1).empty());
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 1100), 1u);
}

TEST_F(PagedRenderTest, ZeroAreaDrawsNothingAndCountsOnePage) {
    LoadRamp(4500);
    std::vector<CDrawCall> aLog;
    CRecordingDC dc(aLog);
    // A height of 255 is one short of a row, and the width of 1 below is one short of a step.
    // Either leaves no frames on a page to divide by, and the count is still 1.
    m_fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1000, 255, 1);
    m_fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1, 1100, 1);
    EXPECT_TRUE(aLog.empty());
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 255), 1u);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1, 1100), 1u);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 0, 0), 1u);
}

TEST_F(PagedRenderTest, SelectionsChooseThePrintedRange) {
    // Set before the load, so that 8000 frames over 80 columns give 100 a column.
    m_fx.m_window.m_nWidth = 80; // 100 frames per column
    LoadRamp(8000);
    CMireloView& v = m_fx.m_view;
    ASSERT_EQ(v.m_nFramesPerColumn, 100u);
    // Overview: 10 columns from column 5.
    Drag(v, 15, 5, 80);
    std::uint64_t S = 0;
    std::uint64_t N = 0;
    v.GetPrintedRange(S, N);
    EXPECT_EQ(S, 500u);
    EXPECT_EQ(N, 1000u);
    EXPECT_EQ(v.CountPrintPages(1, 0, 0, 1000, 1100), 1000u / 2000 + 1);
    std::vector<CDrawCall> aWave = Lines(Page(1), kBlack);
    // As many steps as frames: the last selected frame has a successor in the sound, outside the
    // selection.
    ASSERT_EQ(aWave.size(), 1000u);
    EXPECT_EQ(aWave[0].rc.nTop, 128 - 500 * 127 / 32768);
    // Detail: 40 pixels from pixel 20 while frame 3000 is shown first (37 pages of 80 frames
    // and 40 arrows).
    Scroll(v, SB_PAGERIGHT, 37);
    Scroll(v, SB_LINERIGHT, 40);
    ASSERT_EQ(v.m_nFirstFrame, 3000);
    // Two pixels make a frame: 3000 + 20 / 2 = 3010, and 40 / 2 = 20 frames.
    Drag(v, 20, 60, 300);
    v.GetPrintedRange(S, N);
    EXPECT_EQ(S, 3010u);
    EXPECT_EQ(N, 20u);
    EXPECT_EQ(Lines(Page(1), kBlack).size(), 20u);
    // No selection: the whole sound.
    Click(v, 20, 300);
    v.GetPrintedRange(S, N);
    EXPECT_EQ(S, 0u);
    EXPECT_EQ(N, 8000u);
    // A range chosen directly wins over the selection.
    Drag(v, 20, 60, 300);
    v.SetPrintedRange(100, 2500);
    v.GetPrintedRange(S, N);
    EXPECT_EQ(S, 100u);
    EXPECT_EQ(N, 2500u);
    EXPECT_EQ(v.CountPrintPages(1, 0, 0, 1000, 1100), 2u);
}

} // namespace
} // namespace mirelo::test
