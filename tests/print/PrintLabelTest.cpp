// The labels in a printed page's margins, on the recording printer: its fixed-pitch text makes
// every position a sum worked out by hand. At 600 dpi an 8-point line is 66 dots high (8 x 600
// / 72) and each character 33 wide; the gap beside a label is a third of the line, 22. With
// the default layout L = T = 472, the area is 4489 x 6544 units: 25 rows of 2244 steps.

#include <gtest/gtest.h>

#include "print/PrintFakes.h"
#include "support/MemoryProfile.h"
#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

using CText = CRecordingPrintDC::CText;

struct CLabel {
    int x;
    int y;
    std::string strText;
    bool operator==(const CLabel&) const = default;
};

void PrintTo(const CLabel& l, std::ostream* pOut) {
    *pOut << "(" << l.x << ", " << l.y << ") \"" << l.strText << "\"";
}

// A view on a sound of its own, printed on the recording printer with a layout of its own.
class CLabelledPrint {
public:
    void Layout(int nLeft, int nUp, int nReso = 1) {
        m_profile.WriteProfileInt("Print Layout", "Left", nLeft);
        m_profile.WriteProfileInt("Print Layout", "Up", nUp);
        m_profile.WriteProfileInt("Print Layout", "Reso", nReso);
    }
    // A sound of iFrames frames of silence at the rate given.
    void Load(unsigned nChannels, std::uint32_t dwRate, std::size_t iFrames) {
        m_fx.Load(static_cast<std::uint16_t>(nChannels), dwRate, 16,
                  Samples16(std::vector<std::int16_t>(iFrames * nChannels, 0)));
        m_fx.m_view.AttachPrinting(nullptr, &m_profile);
    }
    // The labels of one page, and the page's line calls.
    std::vector<CLabel> Page(unsigned uPage, const CPrinterSpec& printer = CPrinterSpec{}) {
        m_aLines.clear();
        CRecordingPrintDC dc(printer, m_aLines);
        CPrintInfo info;
        info.m_uCurPage = uPage;
        m_fx.m_view.OnPrint(dc, info);
        m_bNoRoom = info.m_bNoRoom;
        std::vector<CLabel> aLabels;
        for (const CText& t : dc.m_aTexts) {
            EXPECT_EQ(t.nPoints, 8) << t.strText;
            // In the margins, which the page's clip would hide.
            EXPECT_FALSE(t.bClipped) << t.strText;
            aLabels.push_back(CLabel{t.x, t.y, t.strText});
        }
        return aLabels;
    }
    CViewFixture m_fx;
    CMemoryProfile m_profile;
    std::vector<CDrawCall> m_aLines;
    bool m_bNoRoom = false;
};

class PrintLabelTest : public ::testing::Test, public CLabelledPrint {};

// A time label is right-aligned 22 left of the area, at its row's top.
CLabel Time(int nRow, const std::string& strText, int nRight = 22) {
    return CLabel{-nRight - 33 * static_cast<int>(strText.size()), 256 * nRow, strText};
}

TEST_F(PrintLabelTest, MonoPageCarriesItsNameNumberAndRowTimes) {
    // 10000 frames at 7 frames a second: one page, rows from frames 0, 2244, 4488, 6732 and
    // 8976 (the next, 11220, is past the sound). 2244 / 7 = 320.571428 s, 4488 / 7 = 641.142857,
    // 6732 / 7 = 961.714285, 8976 / 7 = 1282.285714: truncated to the millisecond.
    Load(1, 7, 10000);
    const std::vector<CLabel> aExpected = {
        {4489 - 5 * 33, -88, "1 / 1"}, {0, -88, "sound1.wav"}, Time(0, "0:00.000"),
        Time(1, "5:20.571"),           Time(2, "10:41.142"),   Time(3, "16:01.714"),
        Time(4, "21:22.285"),
    };
    EXPECT_EQ(Page(1), aExpected);
}

TEST_F(PrintLabelTest, TimesFromOneHourShowTheHours) {
    // Two frames a second: rows at 0, 1122, 2244, 3366 and 4488 s; the last is 1:14:48.
    Load(1, 2, 10000);
    std::vector<CLabel> aTimes;
    for (const CLabel& l : Page(1)) {
        if (l.x < 0) {
            aTimes.push_back(l);
        }
    }
    const std::vector<CLabel> aExpected = {
        Time(0, "0:00.000"),  Time(1, "18:42.000"),   Time(2, "37:24.000"),
        Time(3, "56:06.000"), Time(4, "1:14:48.000"),
    };
    EXPECT_EQ(aTimes, aExpected);
}

TEST_F(PrintLabelTest, StereoRowsNameTheirLanes) {
    // 3000 stereo frames at 7 Hz: rows from frames 0 and 2244. L and R (33 wide) stand 22 left
    // of the area, centred on the lane centres 64 and 193 (tops 31 and 160); the times another
    // 22 further left.
    Load(2, 7, 3000);
    const std::vector<CLabel> aExpected = {
        {4489 - 165, -88, "1 / 1"},
        {0, -88, "sound1.wav"},
        Time(0, "0:00.000", 77),
        {-55, 31, "L"},
        {-55, 160, "R"},
        Time(1, "5:20.571", 77),
        {-55, 256 + 31, "L"},
        {-55, 256 + 160, "R"},
    };
    EXPECT_EQ(Page(1), aExpected);
}

TEST_F(PrintLabelTest, LaterPagesCountOnAndRowsWithoutSoundHaveNoTime) {
    // 60000 frames at 1000 Hz: 56100 a page, so 2 pages; page 2 starts at frame 56100 (56.1 s)
    // and its second row, from 58344, is the last with sound (the third would start at 60588).
    Load(1, 1000, 60000);
    const std::vector<CLabel> aExpected = {
        {4489 - 165, -88, "2 / 2"},
        {0, -88, "sound1.wav"},
        Time(0, "0:56.100"),
        Time(1, "0:58.344"),
    };
    EXPECT_EQ(Page(2), aExpected);
}

// Each label is drawn only where its margin holds it: a top margin of at least a line and its
// gap (88), a left margin as wide as the label and its gaps. 3000 frames at 7 Hz: the widest
// time is the last frame's, 2999 / 7 = 7:08.428 (8 characters, 264 wide).
TEST_F(PrintLabelTest, LabelsNeedRoomInTheirMargins) {
    struct CCase {
        unsigned nChannels;
        int nLeft, nUp; // mm
        bool bTop, bTimes, bLetters;
    } aCases[] = {
        // 0 mm: nothing at all, as without labels.
        {1, 0, 0, false, false, false},
        {2, 0, 0, false, false, false},
        // T = 70 (3 mm) is short of 88; 94 (4 mm) holds it.
        {1, 0, 3, false, false, false},
        {1, 0, 4, true, false, false},
        // Mono times need 22 + 264 = 286: L = 283 (12 mm) is short, 307 (13 mm) holds them.
        {1, 12, 0, false, false, false},
        {1, 13, 0, false, true, false},
        // Stereo letters need 22 + 33 = 55 (47 at 2 mm, 70 at 3 mm), the times beside them
        // 22 + 33 + 22 + 264 = 341 (330 at 14 mm, 354 at 15 mm).
        {2, 2, 20, true, false, false},
        {2, 3, 20, true, false, true},
        {2, 14, 20, true, false, true},
        {2, 15, 20, true, true, true},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(std::to_string(c.nChannels) + " channels, left " + std::to_string(c.nLeft) +
                     ", up " + std::to_string(c.nUp));
        CLabelledPrint print;
        print.Layout(c.nLeft, c.nUp);
        print.Load(c.nChannels, 7, 3000);
        bool bTop = false;
        bool bTimes = false;
        bool bLetters = false;
        for (const CLabel& l : print.Page(1)) {
            bTop = bTop || l.y < 0;
            bTimes = bTimes || (l.x < 0 && l.strText.find(':') != std::string::npos);
            bLetters = bLetters || l.strText == "L" || l.strText == "R";
        }
        EXPECT_EQ(bTop, c.bTop);
        EXPECT_EQ(bTimes, c.bTimes);
        EXPECT_EQ(bLetters, c.bLetters);
    }
}

TEST_F(PrintLabelTest, LabelsAreSizedOnPaperWhateverTheResolutionFactor) {
    // Reso 10: a unit is 10 dots, so the line is 7 units (66 / 10, up) and its gap 2; L = T =
    // 47, the area 449 x 654: 2 rows of 224 steps, so 1000 frames take 1000 / 448 + 1 = 3
    // pages. "0:00.000" is 27 units (264 / 10, up).
    Layout(20, 20, 10);
    Load(1, 7, 1000);
    const std::vector<CLabel> aExpected = {
        {449 - 17, -9, "1 / 3"},
        {0, -9, "sound1.wav"},
        {-29, 0, "0:00.000"},
        {-29, 256, "0:32.000"},
    };
    EXPECT_EQ(Page(1), aExpected);
}

TEST_F(PrintLabelTest, NameIsCutToLeaveTheNumberItsPlace) {
    Load(1, 7, 100);
    // An area 500 wide: the name may take 500 - 165 - 66 = 269, 8 characters; "sound1.wav"
    // keeps 7 and the ellipsis.
    std::vector<CLabel> aLabels = Page(1, CPrinterSpec{600, 600, {472 + 500, 7016}, {0, 0}});
    ASSERT_GE(aLabels.size(), 2u);
    EXPECT_EQ(aLabels[0], (CLabel{500 - 165, -88, "1 / 1"}));
    EXPECT_EQ(aLabels[1], (CLabel{0, -88, "sound1.\xe2\x80\xa6"}));
    // 100 wide: not even the number fits; the rows' times still do (50 steps a row: 50 / 7 =
    // 7.142857 s).
    aLabels = Page(1, CPrinterSpec{600, 600, {472 + 100, 7016}, {0, 0}});
    EXPECT_EQ(aLabels, (std::vector<CLabel>{Time(0, "0:00.000"), Time(1, "0:07.142")}));
}

TEST_F(PrintLabelTest, LabelsLeaveTheRowsWhereTheyWere) {
    Load(2, 7, 3000);
    Page(1);
    const std::vector<CDrawCall> aLabelled = m_aLines;
    Layout(0, 0);
    EXPECT_TRUE(Page(1, CPrinterSpec{600, 600, {4961 - 472, 7016 - 472}, {0, 0}}).empty());
    // The same area without margins: the same lines, call for call.
    EXPECT_EQ(m_aLines.size(), aLabelled.size());
    for (std::size_t i = 0; i < std::min(m_aLines.size(), aLabelled.size()); ++i) {
        ASSERT_EQ(m_aLines[i].rc, aLabelled[i].rc) << i;
        ASSERT_EQ(m_aLines[i].pen, aLabelled[i].pen) << i;
    }
}

TEST_F(PrintLabelTest, AnAreaWithoutARowIsMarkedAndUnlabelled) {
    Layout(0, 0);
    Load(1, 7, 4500);
    struct {
        CPrinterSpec printer;
        bool bNoRoom;
    } aCases[] = {
        {{600, 600, {1000, 1100}, {0, 0}}, false},
        {{600, 600, {2, 256}, {0, 0}}, false},
        // Under one row, under one step, no sheet, no resolution.
        {{600, 600, {1000, 255}, {0, 0}}, true},
        {{600, 600, {1, 1100}, {0, 0}}, true},
        {{600, 600, {0, 0}, {0, 0}}, true},
        {{0, 0, {1000, 1100}, {0, 0}}, true},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::to_string(c.printer.page.nCx) + " x " +
                     std::to_string(c.printer.page.nCy));
        EXPECT_TRUE(Page(1, c.printer).empty());
        EXPECT_EQ(m_bNoRoom, c.bNoRoom);
    }
    // With margins too: nothing is labelled on a page that prints nothing.
    Layout(20, 20);
    EXPECT_TRUE(Page(1, CPrinterSpec{600, 600, {4961, 472 + 255}, {0, 0}}).empty());
    EXPECT_TRUE(m_bNoRoom);
}

} // namespace
} // namespace mirelo::test
