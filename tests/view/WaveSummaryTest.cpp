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
Bytes SpikySound(std::uint16_t nChannels, std::uint16_t wBits, std::uint32_t dwFrames) {
    Bytes out;
    std::uint32_t dwState = 12345;
    auto next = [&dwState] {
        dwState = dwState * 1103515245u + 12345u;
        return dwState >> 8;
    };
    for (std::uint32_t i = 0; i < dwFrames * nChannels; ++i) {
        const bool bSpike = next() % 613 == 0;
        if (wBits == 8) {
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

int Sample(const std::uint8_t* pData, unsigned uBits, unsigned nChannels, std::uint32_t f,
           unsigned c) {
    if (uBits == 8) {
        return static_cast<int>(pData[static_cast<std::size_t>(f) * nChannels + c]) - 128;
    }
    const std::uint8_t* p = pData + (static_cast<std::size_t>(f) * nChannels + c) * 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

// The overview's column lines as the plain scan of every frame gives them, lane after lane
// within each column.
std::vector<CRect> PlainScan(CMireloView& view, CMireloDoc& doc, unsigned nChannels,
                             unsigned uBits) {
    std::vector<CRect> aLanes =
        nChannels == 1 ? std::vector<CRect>{view.m_rcOverview}
                       : std::vector<CRect>{view.m_rcOverviewUpper, view.m_rcOverviewLower};
    const std::uint8_t* pData = doc.LockData();
    const std::uint32_t F = doc.GetDataSize() / (uBits / 8) / nChannels;
    const std::uint32_t W = static_cast<std::uint32_t>(aLanes[0].Width());
    std::vector<CRect> aLines;
    if (F == 0 || W == 0) {
        doc.UnlockData();
        return aLines;
    }
    const std::uint32_t dwStep = F % W == 0 ? F / W : F / W + 1;
    const std::uint32_t dwLimit = F % W == 0 ? F : F - dwStep;
    const int nDivisor = uBits == 8 ? 128 : 32768;
    int x = 0;
    for (std::uint32_t p = 0; p < dwLimit; p += dwStep, ++x) {
        for (unsigned l = 0; l < aLanes.size(); ++l) {
            int nMax = 0;
            int nMin = 0;
            for (std::uint32_t f = p; f < p + dwStep; ++f) {
                nMax = std::max(nMax, Sample(pData, uBits, nChannels, f, l));
                nMin = std::min(nMin, Sample(pData, uBits, nChannels, f, l));
            }
            const CRect& rc = aLanes[l];
            const int nY0 = rc.nTop + rc.Height() / 2;
            const int A = rc.Height() / 2 - 1;
            const int nYTop = (A * nMax) / nDivisor;
            const int nYBottom = (A * nMin) / nDivisor;
            aLines.push_back(nYTop != nYBottom ? CRect{x, nY0 - nYTop, x, nY0 - nYBottom}
                                               : CRect{x, nY0, x + 1, nY0});
        }
    }
    doc.UnlockData();
    return aLines;
}

struct CSummaryCase {
    const char* pszName;
    std::uint16_t nChannels;
    std::uint16_t wBits;
    int nWidth;
    std::uint32_t dwFrames;
    std::uint32_t dwStep; // worked out by hand from the frames and the width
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
    f.Load(c.nChannels, 22050, c.wBits, SpikySound(c.nChannels, c.wBits, c.dwFrames));
    std::vector<CRect> aDrawn = BlackLinesIn(f.m_aPaint, f.m_view.m_rcOverview);
    std::vector<CRect> aExpected = PlainScan(f.m_view, f.m_doc, c.nChannels, c.wBits);
    EXPECT_EQ(f.m_view.m_nFramesPerColumn, c.dwStep);
    ASSERT_EQ(aDrawn.size(), aExpected.size());
    for (std::size_t i = 0; i < aDrawn.size(); ++i) {
        ASSERT_EQ(aDrawn[i], aExpected[i]) << "line " << i;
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
        EXPECT_EQ(BlackLinesIn(f.m_aPaint, f.m_view.m_rcOverview),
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
        std::uint16_t wBits;
        std::uint32_t dwFrames;
    };
    // The longer sounds are built in parts side by side.
    for (CSound sound : {CSound{8, 3 * 65536 + 1000}, CSound{16, 3 * 65536 + 1000},
                         CSound{8, 9 * 1024 * 512 + 77}, CSound{16, 9 * 1024 * 256 + 77}}) {
        const std::uint16_t wBits = sound.wBits;
        const std::uint32_t dwFrames = sound.dwFrames;
        Bytes data = SpikySound(2, wBits, dwFrames);
        CWaveSummary summary;
        summary.Update(data.data(), static_cast<std::uint32_t>(data.size()), wBits, 2);
        struct CRange {
            std::uint32_t dwFirst, dwEnd;
        };
        for (CRange r : {CRange{0, 1}, CRange{0, dwFrames}, CRange{255, 257}, CRange{256, 512},
                         CRange{511, 65536 + 513}, CRange{65535, 2 * 65536 + 1},
                         CRange{100, 3 * 65536 + 999}, CRange{dwFrames - 1, dwFrames}}) {
            int aMin[2] = {0, 0};
            int aMax[2] = {0, 0};
            summary.Extend(r.dwFirst, r.dwEnd, aMin, aMax);
            for (unsigned c = 0; c < 2; ++c) {
                int nMin = 0;
                int nMax = 0;
                for (std::uint32_t i = r.dwFirst; i < r.dwEnd; ++i) {
                    nMin = std::min(nMin, Sample(data.data(), wBits, 2, i, c));
                    nMax = std::max(nMax, Sample(data.data(), wBits, 2, i, c));
                }
                EXPECT_EQ(aMin[c], nMin) << wBits << " " << r.dwFirst << ".." << r.dwEnd;
                EXPECT_EQ(aMax[c], nMax) << wBits << " " << r.dwFirst << ".." << r.dwEnd;
            }
        }
        EXPECT_LT(summary.GetMemoryBytes() * 100, data.size()) << wBits;
    }
}

} // namespace
} // namespace mirelo::test
