// The overview drawn from the min/max summary: the same columns as a plain scan of every
// frame, for every format, width and length, and again after the edits that rebuild only part
// of the summary.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "document/WaveSummary.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

// Small values with rare spikes at scattered frames, so that a column's extremes sit at
// particular frames, the ends of columns and blocks among them.
Bytes SpikySound(std::uint16_t nChannels, std::uint16_t nBits, std::uint32_t nFrames) {
    Bytes out;
    std::uint32_t nState = 12345;
    auto next = [&nState] {
        nState = nState * 1103515245u + 12345u;
        return nState >> 8;
    };
    for (std::uint32_t i = 0; i < nFrames * nChannels; ++i) {
        const bool bSpike = next() % 613 == 0;
        if (nBits == 8) {
            out.push_back(static_cast<std::uint8_t>(bSpike ? next() % 256 : 118 + next() % 21));
        } else {
            int v = bSpike ? static_cast<int>(next() % 65536) - 32768
                           : static_cast<int>(next() % 2001) - 1000;
            out.push_back(static_cast<std::uint8_t>(v & 0xff));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
        }
    }
    return out;
}

int Sample(const std::uint8_t* pData, unsigned nBits, unsigned nChannels, std::uint32_t f,
           unsigned c) {
    if (nBits == 8) {
        return static_cast<int>(pData[static_cast<std::size_t>(f) * nChannels + c]) - 128;
    }
    const std::uint8_t* p = pData + (static_cast<std::size_t>(f) * nChannels + c) * 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// The overview's column lines as the plain scan of every frame gives them, lane after lane
// within each column.
std::vector<CRect> PlainScan(CMireloView& view, CMireloDoc& doc, unsigned nChannels,
                             unsigned nBits) {
    std::vector<CRect> lanes =
        nChannels == 1 ? std::vector<CRect>{view.m_rcOverview}
                       : std::vector<CRect>{view.m_rcOverviewUpper, view.m_rcOverviewLower};
    const std::uint8_t* pData = doc.LockData();
    const std::uint32_t F = doc.GetDataSize() / (nBits / 8) / nChannels;
    const std::uint32_t W = static_cast<std::uint32_t>(lanes[0].Width());
    std::vector<CRect> lines;
    if (F == 0 || W == 0) {
        doc.UnlockData();
        return lines;
    }
    const std::uint32_t nStep = F % W == 0 ? F / W : F / W + 1;
    const std::uint32_t nLimit = F % W == 0 ? F : F - nStep;
    const int nDivisor = nBits == 8 ? 128 : 32768;
    int x = 0;
    for (std::uint32_t p = 0; p < nLimit; p += nStep, ++x) {
        for (unsigned l = 0; l < lanes.size(); ++l) {
            int nMax = 0;
            int nMin = 0;
            for (std::uint32_t f = p; f < p + nStep; ++f) {
                nMax = std::max(nMax, Sample(pData, nBits, nChannels, f, l));
                nMin = std::min(nMin, Sample(pData, nBits, nChannels, f, l));
            }
            const CRect& rc = lanes[l];
            const int y0 = rc.top + rc.Height() / 2;
            const int A = rc.Height() / 2 - 1;
            const int yTop = (A * nMax) / nDivisor;
            const int yBottom = (A * nMin) / nDivisor;
            lines.push_back(yTop != yBottom ? CRect{x, y0 - yTop, x, y0 - yBottom}
                                            : CRect{x, y0, x + 1, y0});
        }
    }
    doc.UnlockData();
    return lines;
}

struct CSummaryCase {
    const char* pszName;
    std::uint16_t nChannels;
    std::uint16_t nBits;
    int nWidth;
    std::uint32_t nFrames;
    std::uint32_t nStep; // worked out by hand from the frames and the width
};

const CSummaryCase kSummaryCases[] = {
    {"StepOneMono16", 1, 16, 640, 640, 1},
    {"StepOneShortSound", 2, 8, 640, 100, 1},
    {"StepDividesStereo16", 2, 16, 640, 640 * 1000, 1000},
    {"StepDoesNotDivideMono8", 1, 8, 640, 640 * 700 + 13, 701},
    {"ColumnNarrowerThanABlockStereo8", 2, 8, 640, 640 * 100 + 1, 101},
    {"ColumnNarrowerThanABlockMono16", 1, 16, 333, 333 * 37 + 5, 38},
    {"ColumnsSpanLargeBlocksMono8", 1, 8, 21, 21 * 140001 - 7, 140001},
    {"ColumnsSpanLargeBlocksStereo16", 2, 16, 7, 7 * 70000 + 3, 70001},
    {"OneFrame", 1, 16, 640, 1, 1},
};

class WaveSummaryColumns : public testing::TestWithParam<CSummaryCase> {};

TEST_P(WaveSummaryColumns, AreThoseOfThePlainScan) {
    const CSummaryCase& c = GetParam();
    CViewFixture f;
    f.m_window.m_nWidth = c.nWidth;
    f.Load(c.nChannels, 22050, c.nBits, SpikySound(c.nChannels, c.nBits, c.nFrames));
    std::vector<CRect> drawn = BlackLinesIn(f.m_paint, f.m_view.m_rcOverview);
    std::vector<CRect> expected = PlainScan(f.m_view, f.m_doc, c.nChannels, c.nBits);
    EXPECT_EQ(f.m_view.m_nFramesPerColumn, c.nStep);
    ASSERT_EQ(drawn.size(), expected.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i], expected[i]) << "line " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, WaveSummaryColumns, testing::ValuesIn(kSummaryCases),
                         [](const testing::TestParamInfo<CSummaryCase>& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

// After each edit the overview again equals the plain scan of the sound as it now is; the
// edits rebuild the summary only from their first byte on.
TEST(WaveSummary, OverviewFollowsReverseDeleteAndUndo) {
    CViewFixture f;
    f.Load(2, 22050, 16, SpikySound(2, 16, 300000));
    auto expectPlain = [&f](const char* pszStep) {
        f.Paint();
        EXPECT_EQ(BlackLinesIn(f.m_paint, f.m_view.m_rcOverview),
                  PlainScan(f.m_view, f.m_doc, 2, 16))
            << pszStep;
    };
    // A selection of overview columns 200 to 300: frames 93,800 to 140,700 at 469 a column.
    f.m_view.OnLButtonDown(200, 40);
    f.m_view.OnMouseMove(300, 40);
    f.m_view.OnLButtonUp(300, 40);
    f.m_view.OnEffectReverse();
    expectPlain("reverse");
    f.m_view.OnEditDelete();
    EXPECT_EQ(f.m_doc.GetDataSize(), 4u * (300000 - 46900)); // 100 columns of 469 frames
    expectPlain("delete");
    f.m_doc.OnEditUndo();
    EXPECT_EQ(f.m_doc.GetDataSize(), 4u * 300000);
    expectPlain("undo");
}

// The summary's own extremes for ranges that start and end inside blocks, on block
// boundaries and across large blocks, against a scan of the frames; and its size.
TEST(WaveSummary, ExtremesOfAnyRangeAreThoseOfItsFrames) {
    struct CSound {
        std::uint16_t nBits;
        std::uint32_t nFrames;
    };
    // The longer sounds are built in parts side by side.
    for (CSound sound : {CSound{8, 3 * 65536 + 1000}, CSound{16, 3 * 65536 + 1000},
                         CSound{8, 9 * 1024 * 512 + 77}, CSound{16, 9 * 1024 * 256 + 77}}) {
        const std::uint16_t nBits = sound.nBits;
        const std::uint32_t nFrames = sound.nFrames;
        Bytes data = SpikySound(2, nBits, nFrames);
        CWaveSummary summary;
        summary.Update(data.data(), static_cast<std::uint32_t>(data.size()), nBits, 2);
        struct CRange {
            std::uint32_t nFirst, nEnd;
        };
        for (CRange r : {CRange{0, 1}, CRange{0, nFrames}, CRange{255, 257}, CRange{256, 512},
                         CRange{511, 65536 + 513}, CRange{65535, 2 * 65536 + 1},
                         CRange{100, 3 * 65536 + 999}, CRange{nFrames - 1, nFrames}}) {
            int aMin[2] = {0, 0};
            int aMax[2] = {0, 0};
            summary.Extend(r.nFirst, r.nEnd, aMin, aMax);
            for (unsigned c = 0; c < 2; ++c) {
                int nMin = 0;
                int nMax = 0;
                for (std::uint32_t i = r.nFirst; i < r.nEnd; ++i) {
                    nMin = std::min(nMin, Sample(data.data(), nBits, 2, i, c));
                    nMax = std::max(nMax, Sample(data.data(), nBits, 2, i, c));
                }
                EXPECT_EQ(aMin[c], nMin) << nBits << " " << r.nFirst << ".." << r.nEnd;
                EXPECT_EQ(aMax[c], nMax) << nBits << " " << r.nFirst << ".." << r.nEnd;
            }
        }
        EXPECT_LT(summary.GetMemoryBytes() * 100, data.size()) << nBits;
    }
}

} // namespace
} // namespace mirelo::test
