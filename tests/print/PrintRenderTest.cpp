#include <gtest/gtest.h>

#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);

std::vector<CDrawCall> Lines(const std::vector<CDrawCall>& log, COLORREF cr) {
    std::vector<CDrawCall> out;
    for (const CDrawCall& c : log) {
        if (c.eKind == CDrawCall::EKind::Line && c.pen.crColor == cr) {
            out.push_back(c);
        }
    }
    return out;
}

struct COffsetCase {
    const char* pszName;
    std::uint16_t nBits;
    Bytes data;
    std::vector<int> offsets; // upwards from the centre line, frame by frame
};

const COffsetCase kOffsetCases[] = {
    {"Mono8", 8, Bytes{0, 255, 128, 128}, {-127, 126, 0, 0}},
    {"Mono16", 16, Samples16({-32768, 32767, 0, 0}), {-127, 126, 0, 0}},
};

void PrintTo(const COffsetCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class PrintedOffsetTest : public ::testing::TestWithParam<COffsetCase> {};

TEST_P(PrintedOffsetTest, SamplesMapToOffsetsFromTheCentre) {
    const COffsetCase& c = GetParam();
    CViewFixture fx;
    fx.Load(1, 8000, c.nBits, c.data);
    std::vector<CDrawCall> log;
    CRecordingDC dc(log);
    c.nBits == 8 ? fx.m_view.PrintWaveMono8(dc, 1, 0, 0, 1000, 256, 1)
                 : fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1000, 256, 1);
    std::vector<CDrawCall> wave = Lines(log, kBlack);
    // Four frames make three steps, each from frame t to t + 1, 2 units wide.
    ASSERT_EQ(wave.size(), 3u);
    for (std::size_t i = 0; i < wave.size(); ++i) {
        EXPECT_EQ(wave[i].rc, (CRect{static_cast<int>(2 * i), 128 - c.offsets[i],
                                     static_cast<int>(2 * i + 2), 128 - c.offsets[i + 1]}));
        EXPECT_EQ(wave[i].pen.nWidth, 1);
    }
    ASSERT_EQ(Lines(log, kGrey).size(), 1u);
    EXPECT_EQ(Lines(log, kGrey)[0].rc, (CRect{0, 128, 1000, 128}));
}

INSTANTIATE_TEST_SUITE_P(Formats, PrintedOffsetTest, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

TEST(PrintRenderTest, StereoLanesHaveTheirOwnCentres) {
    CViewFixture fx;
    // Frames: (silence, silence), (top, bottom) in 8 bits.
    fx.Load(2, 8000, 8, Bytes{128, 128, 255, 0});
    std::vector<CDrawCall> log;
    CRecordingDC dc(log);
    fx.m_view.PrintWaveStereo8(dc, 1, 0, 0, 1000, 512, 1);
    std::vector<CDrawCall> grey = Lines(log, kGrey);
    ASSERT_EQ(grey.size(), 4u);
    EXPECT_EQ(grey[0].rc.top, 64);
    EXPECT_EQ(grey[1].rc.top, 193);
    EXPECT_EQ(grey[2].rc.top, 256 + 64);
    EXPECT_EQ(grey[3].rc.top, 256 + 193);
    std::vector<CDrawCall> wave = Lines(log, kBlack);
    ASSERT_EQ(wave.size(), 2u);
    // (255 - 128) x 63 / 128 = 62 up; (0 - 128) x 63 / 128 = -63.
    EXPECT_EQ(wave[0].rc, (CRect{0, 64, 2, 64 - 62}));
    EXPECT_EQ(wave[1].rc, (CRect{0, 193, 2, 193 + 63}));
}

TEST(PrintRenderTest, Stereo16UsesTheLaneAmplitude) {
    CViewFixture fx;
    fx.Load(2, 8000, 16, Samples16({0, 0, 32767, -32768}));
    std::vector<CDrawCall> log;
    CRecordingDC dc(log);
    fx.m_view.PrintWaveStereo16(dc, 1, 0, 0, 1000, 256, 1);
    std::vector<CDrawCall> wave = Lines(log, kBlack);
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_EQ(wave[0].rc, (CRect{0, 64, 2, 64 - 62}));
    EXPECT_EQ(wave[1].rc, (CRect{0, 193, 2, 193 + 63}));
}

// 1000 x 1100 units: 4 rows of 500 steps, 2000 frames a page.
class PagedRenderTest : public ::testing::Test {
protected:
    void LoadRamp(std::size_t nFrames) {
        std::vector<std::int16_t> samples(nFrames);
        for (std::size_t i = 0; i < nFrames; ++i) {
            samples[i] = static_cast<std::int16_t>(i);
        }
        m_fx.Load(1, 22050, 16, Samples16(samples));
    }
    std::vector<CDrawCall> Page(unsigned nPage) {
        std::vector<CDrawCall> log;
        CRecordingDC dc(log);
        m_fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1000, 1100, nPage);
        return log;
    }
    CViewFixture m_fx;
};

TEST_F(PagedRenderTest, RowsContinueAcrossPages) {
    LoadRamp(4500);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 1100), 3u);
    std::vector<CDrawCall> first = Page(1);
    EXPECT_EQ(Lines(first, kGrey).size(), 4u);
    EXPECT_EQ(Lines(first, kBlack).size(), 2000u);
    // Page 2's first row starts with frame 2000 at the left edge.
    std::vector<CDrawCall> second = Lines(Page(2), kBlack);
    ASSERT_EQ(second.size(), 2000u);
    EXPECT_EQ(second[0].rc.left, 0);
    EXPECT_EQ(second[0].rc.top, 128 - 2000 * 127 / 32768);
    // The last row of page 2 lies 3 rows down and holds frames 3500 to 3999.
    EXPECT_EQ(second[1500].rc.top, 3 * 256 + 128 - 3500 * 127 / 32768);
    // The third page holds 500 steps less one: the last frame has no successor.
    std::vector<CDrawCall> third = Page(3);
    EXPECT_EQ(Lines(third, kBlack).size(), 499u);
    EXPECT_EQ(Lines(third, kGrey).size(), 4u);
}

TEST_F(PagedRenderTest, ExactlyFullPagesAddOneOfCentreLines) {
    LoadRamp(4000);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 1100), 3u);
    std::vector<CDrawCall> third = Page(3);
    EXPECT_TRUE(Lines(third, kBlack).empty());
    EXPECT_EQ(Lines(third, kGrey).size(), 4u);
}

TEST_F(PagedRenderTest, EmptySoundDrawsNothingOnOnePage) {
    // The fixture's document has opened nothing yet.
    EXPECT_TRUE(Page(1).empty());
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 1100), 1u);
}

TEST_F(PagedRenderTest, ZeroAreaDrawsNothingAndCountsOnePage) {
    LoadRamp(4500);
    std::vector<CDrawCall> log;
    CRecordingDC dc(log);
    m_fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1000, 255, 1);
    m_fx.m_view.PrintWaveMono16(dc, 1, 0, 0, 1, 1100, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1000, 255), 1u);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 1, 1100), 1u);
    EXPECT_EQ(m_fx.m_view.CountPrintPages(1, 0, 0, 0, 0), 1u);
}

TEST_F(PagedRenderTest, SelectionsChooseThePrintedRange) {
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
    std::vector<CDrawCall> wave = Lines(Page(1), kBlack);
    ASSERT_EQ(wave.size(), 1000u);
    EXPECT_EQ(wave[0].rc.top, 128 - 500 * 127 / 32768);
    // Detail: 40 pixels from pixel 20 while frame 3000 is shown first (37 pages of 80 frames
    // and 40 arrows).
    Scroll(v, SB_PAGERIGHT, 37);
    Scroll(v, SB_LINERIGHT, 40);
    ASSERT_EQ(v.m_nFirstFrame, 3000);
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
