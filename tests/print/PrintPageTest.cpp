#include <gtest/gtest.h>

#include "platform/PrintJob.h"
#include "print/PrintFakes.h"
#include "print/PrintLayout.h"
#include "support/MemoryProfile.h"
#include "view/ViewActions.h"
#include "view/ViewFixture.h"

namespace mirelo::test {
namespace {

struct CPageCase {
    const char* pszName;
    CPrinterSpec printer;
    int nLeft, nRight, nUp, nDown, nReso;
    CSize scale;   // Sx, Sy
    CPoint origin; // (-L, -T)
    CRect area;    // (0, 0, W, H)
};

// A4 is 4961 x 7016 dots at 600 dpi; a Letter sheet 3060 x 1980 at 360 x 180 dpi.
const CPageCase kPageCases[] = {
    // L = T = 600 x 20 / 25.4 = 472; the area runs to the sheet's right and bottom edges.
    {"Default600Dpi",
     {600, 600, {4961, 7016}, {0, 0}},
     20,
     0,
     20,
     0,
     1,
     {1, 1},
     {-472, -472},
     {0, 0, 4961 - 472, 7016 - 472}},
    // Ten dots a unit: L = 12000 / 10 / 25.4 = 47; W = 4961 / 10 - 47.
    {"Reso10",
     {600, 600, {4961, 7016}, {0, 0}},
     20,
     0,
     20,
     0,
     10,
     {10, 10},
     {-47, -47},
     {0, 0, 496 - 47, 701 - 47}},
    // Sx = 360 x 2 / 180 = 4, Sy = 2: a unit is 1/90 inch both ways; L = 7200 / 4 / 25.4 = 70.
    {"Dpi360x180Reso2",
     {360, 180, {3060, 1980}, {0, 0}},
     20,
     0,
     20,
     0,
     2,
     {4, 2},
     {-70, -70},
     {0, 0, 765 - 70, 990 - 70}},
    // 142 dots is 6 mm: the 4 mm left margin becomes 0, the top 14 mm (330 units), and the
    // right and bottom margins take the 6 mm (141 units): W = trunc(4961 - 141.7) - 141.
    {"Offset6mmMargin4mm",
     {600, 600, {4961, 7016}, {142, 142}},
     4,
     0,
     20,
     0,
     1,
     {1, 1},
     {0, -330},
     {0, 0, 4819 - 141, 6874 - 141 - 330}},
};

void PrintTo(const CPageCase& c, std::ostream* pOut) {
    *pOut << c.pszName;
}

class PageSystemTest : public ::testing::TestWithParam<CPageCase> {};

TEST_P(PageSystemTest, ScalesOriginAndClipFollowPrinterAndLayout) {
    const CPageCase& c = GetParam();
    CViewFixture fx;
    fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(100, 0)));
    CMemoryProfile profile;
    profile.WriteProfileInt("Print Layout", "Left", c.nLeft);
    profile.WriteProfileInt("Print Layout", "right", c.nRight);
    profile.WriteProfileInt("Print Layout", "Up", c.nUp);
    profile.WriteProfileInt("Print Layout", "Down", c.nDown);
    profile.WriteProfileInt("Print Layout", "Reso", c.nReso);
    fx.m_view.AttachPrinting(nullptr, &profile);
    std::vector<CDrawCall> aLog;
    CRecordingPrintDC dc(c.printer, aLog);
    CPrintInfo info;
    fx.m_view.OnPrint(dc, info);

    EXPECT_EQ(dc.m_drawn.eMode, EMapMode::Anisotropic);
    EXPECT_EQ(dc.m_drawn.viewportExt, c.scale);
    EXPECT_EQ(dc.m_drawn.windowOrg, c.origin);
    ASSERT_EQ(dc.m_drawn.aClips.size(), 1u);
    EXPECT_EQ(dc.m_drawn.aClips[0], c.area);
    // Every saved state was restored.
    EXPECT_TRUE(dc.m_aSaved.empty());
    // The first row's centre line spans the area.
    ASSERT_FALSE(aLog.empty());
    EXPECT_EQ(aLog[0].rc, (CRect{0, 128, c.area.nRight, 128}));
    EXPECT_EQ(aLog[0].pen.crColor, RGB(192, 192, 192));
}

INSTANTIATE_TEST_SUITE_P(Printers, PageSystemTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

TEST(PageSystemTest, MissingSettingsAreTheDefaults) {
    CViewFixture fx;
    fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(100, 0)));
    CMemoryProfile profile;
    fx.m_view.AttachPrinting(nullptr, &profile);
    std::vector<CDrawCall> aLog;
    CRecordingPrintDC dc(CPrinterSpec{}, aLog);
    CPrintInfo info;
    fx.m_view.OnPrint(dc, info);
    EXPECT_EQ(dc.m_drawn.windowOrg, (CPoint{-472, -472}));
    EXPECT_EQ(dc.m_drawn.aClips[0], (CRect{0, 0, 4961 - 472, 7016 - 472}));
}

// A settings file edited by hand: each value outside the dialog's range reads as its default
// (margins 0 to 50 mm, resolution 1 to 10), so the page is the default one, and no arithmetic
// overflows on the way (an overflow aborts the sanitized build).
TEST(PageSystemTest, ValuesOutsideTheDialogsRangesAreTheDefaults) {
    struct CCase {
        const char* pszKey;
        int nValue;
    };
    const CCase aCases[] = {
        {"Left", 2147483647},
        {"Left", -1},
        {"Left", 51},
        {"right", 2147483647},
        {"Right", -2147483647 - 1},
        {"Up", 2147483647},
        {"Up", -20},
        {"Down", 51},
        {"Reso", -5},
        {"Reso", 0},
        {"Reso", 11},
        {"Reso", 2147483647},
        {"Reso", -2147483647 - 1},
    };
    for (const CCase& c : aCases) {
        SCOPED_TRACE(std::string(c.pszKey) + "=" + std::to_string(c.nValue));
        CViewFixture fx;
        fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(100, 0)));
        CMemoryProfile profile;
        profile.WriteProfileInt("Print Layout", c.pszKey, c.nValue);
        fx.m_view.AttachPrinting(nullptr, &profile);
        std::vector<CDrawCall> aLog;
        CRecordingPrintDC dc(CPrinterSpec{}, aLog);
        CPrintInfo info;
        fx.m_view.OnPrint(dc, info);
        EXPECT_EQ(dc.m_drawn.viewportExt, (CSize{1, 1}));
        EXPECT_EQ(dc.m_drawn.windowOrg, (CPoint{-472, -472}));
        ASSERT_EQ(dc.m_drawn.aClips.size(), 1u);
        EXPECT_EQ(dc.m_drawn.aClips[0], (CRect{0, 0, 4961 - 472, 7016 - 472}));
    }
}

// The ends of each range, and a value inside it, are read as they are.
TEST(PageSystemTest, ValuesInsideTheDialogsRangesAreKept) {
    struct CCase {
        int nMargin;
        int nReso;
    };
    for (const CCase& c : {CCase{0, 1}, CCase{50, 10}, CCase{7, 3}}) {
        CMemoryProfile profile;
        for (const char* pszKey : {"Left", "right", "Up", "Down"}) {
            profile.WriteProfileInt("Print Layout", pszKey, c.nMargin);
        }
        profile.WriteProfileInt("Print Layout", "Reso", c.nReso);
        const CPrintLayout layout = CPrintLayout::Read(profile);
        EXPECT_EQ(layout.nLeft, c.nMargin);
        EXPECT_EQ(layout.nRight, c.nMargin);
        EXPECT_EQ(layout.nUp, c.nMargin);
        EXPECT_EQ(layout.nDown, c.nMargin);
        EXPECT_EQ(layout.nReso, c.nReso);
    }
}

// A printer whose page inside the margins is exactly 1000 x 1100 units: 4 rows of 500 steps.
class PrintJobTest : public ::testing::Test {
protected:
    PrintJobTest() {
        for (const char* pszKey : {"Left", "right", "Up", "Down"}) {
            m_profile.WriteProfileInt("Print Layout", pszKey, 0);
        }
        m_fx.m_view.AttachPrinting(nullptr, &m_profile);
    }
    // Runs a whole job; the pages printed.
    unsigned Run(CPrintInfo& info, CRecordingSheets& sheets) {
        unsigned uPages = 0;
        m_eResult = RunPrintPages(m_fx.m_view, info, sheets, uPages);
        return uPages;
    }
    CViewFixture m_fx;
    CMemoryProfile m_profile;
    CPrinterSpec m_printer{600, 600, {1000, 1100}, {0, 0}};
    std::vector<CDrawCall> m_aLog;
    EPrintResult m_eResult = EPrintResult::Failed;
};

TEST_F(PrintJobTest, JobEndsOnThePageThatReachesTheCount) {
    struct {
        std::size_t iFrames;
        unsigned uPages;
    } aCases[] = {{4500, 3}, {4000, 3}, {1999, 1}, {2000, 2}, {0, 1}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.iFrames);
        // A fresh document holds no sound until one is opened.
        CViewFixture fx;
        if (c.iFrames != 0) {
            fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(c.iFrames, 100)));
        }
        fx.m_view.AttachPrinting(nullptr, &m_profile);
        CRecordingSheets sheets(m_printer, m_aLog);
        CPrintInfo info;
        info.SetMaxPage(32767);
        unsigned uPages = 0;
        EXPECT_EQ(RunPrintPages(fx.m_view, info, sheets, uPages), EPrintResult::Printed);
        EXPECT_EQ(uPages, c.uPages);
        EXPECT_EQ(info.GetMaxPage(), c.uPages);
        EXPECT_EQ(sheets.m_nSheets, static_cast<int>(c.uPages) - 1);
    }
}

// A page of one row of two steps holds two frames: 70,000 frames take 35,001 pages, more than
// the 32,767 the job starts with as its unknown last page.
TEST_F(PrintJobTest, AJobLongerThanItsStartingLastPagePrintsToTheEnd) {
    m_fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(70000, 100)));
    CRecordingSheets sheets(CPrinterSpec{600, 600, {4, 256}, {0, 0}}, m_aLog);
    CPrintInfo info;
    info.SetMaxPage(32767);
    EXPECT_EQ(Run(info, sheets), 35001u);
    EXPECT_EQ(m_eResult, EPrintResult::Printed);
    EXPECT_EQ(info.GetMaxPage(), 35001u);
}

TEST_F(PrintJobTest, AreaUnderOneRowPrintsOneEmptyPage) {
    m_fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(4500, 100)));
    for (CPrinterSpec printer :
         {CPrinterSpec{600, 600, {1000, 255}, {0, 0}}, CPrinterSpec{600, 600, {1, 1100}, {0, 0}},
          CPrinterSpec{600, 600, {0, 0}, {0, 0}}}) {
        m_aLog.clear();
        CRecordingSheets sheets(printer, m_aLog);
        CPrintInfo info;
        EXPECT_EQ(Run(info, sheets), 1u);
        EXPECT_EQ(info.GetMaxPage(), 1u);
        EXPECT_TRUE(m_aLog.empty());
    }
}

TEST_F(PrintJobTest, CancelStopsAfterTheCurrentPage) {
    m_fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(9000, 100)));
    CRecordingSheets sheets(m_printer, m_aLog);
    sheets.m_uCancelAfter = 2;
    CPrintInfo info;
    EXPECT_EQ(Run(info, sheets), 2u);
    EXPECT_EQ(m_eResult, EPrintResult::Cancelled);
    EXPECT_EQ(sheets.m_aPagesDone, (std::vector<unsigned>{1, 2}));
}

class CRecordingFramework : public CPrintFramework {
public:
    bool DoPreparePrinting(CPrintInfo& info) override {
        m_seen = info;
        ++m_nCalls;
        return m_bResult;
    }
    CPrintInfo m_seen;
    int m_nCalls = 0;
    bool m_bResult = true;
};

TEST(PreparePrintingTest, DialogSettingsFollowTheSelection) {
    CViewFixture fx;
    fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(1000, 0)));
    CRecordingFramework framework;
    fx.m_view.AttachPrinting(&framework, nullptr);
    CPrintInfo none;
    EXPECT_TRUE(fx.m_view.OnPreparePrinting(none));
    const std::uint32_t dwAlways = PD_NOPAGENUMS | PD_SHOWHELP | PD_ENABLEPRINTTEMPLATE;
    EXPECT_EQ(framework.m_seen.m_dwFlags, dwAlways | PD_NOSELECTION);
    EXPECT_STREQ(framework.m_seen.m_pszTemplateName, "MYPRINTDLG");
    EXPECT_EQ(framework.m_seen.m_uMinPage, 1u);
    EXPECT_EQ(framework.m_seen.GetMaxPage(), 32767u);

    Drag(fx.m_view, 10, 30, 300);
    framework.m_bResult = false;
    CPrintInfo some;
    EXPECT_FALSE(fx.m_view.OnPreparePrinting(some));
    EXPECT_EQ(framework.m_seen.m_dwFlags, dwAlways | PD_SELECTION);
    EXPECT_EQ(framework.m_nCalls, 2);
}

// A print dialog whose range buttons the user left as given, or set to all.
class CChoosingFramework : public CPrintFramework {
public:
    bool DoPreparePrinting(CPrintInfo& info) override {
        if (m_bChooseAll) {
            info.m_dwFlags &= ~PD_SELECTION;
        }
        return true;
    }
    bool m_bChooseAll = false;
};

TEST(PreparePrintingTest, TheDialogsRangeButtonDecidesWhatIsPrinted) {
    CViewFixture fx;
    fx.m_window.m_nWidth = 80; // 100 frames per column
    fx.Load(1, 22050, 16, Samples16(std::vector<std::int16_t>(8000, 0)));
    CChoosingFramework framework;
    fx.m_view.AttachPrinting(&framework, nullptr);
    // Overview columns 5 to 15: frames 500 to 1499.
    Drag(fx.m_view, 15, 5, 80);
    struct {
        bool bChooseAll;
        std::uint64_t ullFirst, ullCount;
    } aCases[] = {{false, 500, 1000}, {true, 0, 8000}, {false, 500, 1000}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.bChooseAll ? "all" : "selection");
        framework.m_bChooseAll = c.bChooseAll;
        CPrintInfo info;
        ASSERT_TRUE(fx.m_view.OnPreparePrinting(info));
        std::uint64_t S = 1;
        std::uint64_t N = 1;
        fx.m_view.GetPrintedRange(S, N);
        EXPECT_EQ(S, c.ullFirst);
        EXPECT_EQ(N, c.ullCount);
        // 1000 x 1100 units hold 2000 frames a page.
        EXPECT_EQ(fx.m_view.CountPrintPages(1, 0, 0, 1000, 1100), c.ullCount / 2000 + 1);
    }
    // The choice lasts for its job: once it ends, the selection is what a preview shows.
    framework.m_bChooseAll = true;
    CPrintInfo info;
    ASSERT_TRUE(fx.m_view.OnPreparePrinting(info));
    std::vector<CDrawCall> aLog;
    CRecordingPrintDC dc(CPrinterSpec{}, aLog);
    fx.m_view.OnEndPrinting(dc, info);
    std::uint64_t S = 0;
    std::uint64_t N = 0;
    fx.m_view.GetPrintedRange(S, N);
    EXPECT_EQ(S, 500u);
    EXPECT_EQ(N, 1000u);
}

} // namespace
} // namespace mirelo::test
