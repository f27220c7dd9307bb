// The Qt drawing context on an image: end points excluded, band rows of wide lines, fills
// without their right and bottom edges, and the XOR rectangle.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/qt/QtDrawContext.h"

namespace mirelo {
namespace {

QImage WhiteImage() {
    // Format_RGB32 pixels read back with full alpha, so they can be compared directly with qRgb
    // values.
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Only pure black counts, so a grey pixel left by smoothing is taken as not set.
bool IsBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

TEST(QtDrawContext, VerticalLineExcludesItsEndPoint) {
    QImage image = WhiteImage();
    {
        // The inner block ends the painter before the pixels are looked at; the other tests here
        // do the same.
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.SelectPen(CPen{1, RGB(0, 0, 0)});
        dc.MoveTo(10, 10);
        dc.LineTo(10, 20);
        dc.MoveTo(20, 20);
        dc.LineTo(20, 10); // upwards: rows 11 .. 20
    }
    EXPECT_FALSE(IsBlack(image, 10, 9));
    for (int y = 10; y < 20; ++y) {
        EXPECT_TRUE(IsBlack(image, 10, y)) << y;
    }
    EXPECT_FALSE(IsBlack(image, 10, 20));
    EXPECT_FALSE(IsBlack(image, 20, 10));
    EXPECT_TRUE(IsBlack(image, 20, 11));
    EXPECT_TRUE(IsBlack(image, 20, 20));
    // The columns on both sides stay white, so the line is exactly one pixel wide.
    EXPECT_FALSE(IsBlack(image, 9, 15));
    EXPECT_FALSE(IsBlack(image, 11, 15));
}

TEST(QtDrawContext, OnePixelLineSetsOnlyItsStart) {
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        // No pen is selected, so this also shows that a new context draws with a black pen one
        // pixel wide.
        dc.MoveTo(5, 7);
        dc.LineTo(6, 7);
    }
    int nBlack = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The bool adds 0 or 1, so the sum counts every black pixel of the image, wherever it
            // lies.
            nBlack += IsBlack(image, x, y);
        }
    }
    EXPECT_EQ(nBlack, 1);
    EXPECT_TRUE(IsBlack(image, 5, 7));
}

TEST(QtDrawContext, WideHorizontalLineCoversItsBandOfRows) {
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.SelectPen(CPen{4, RGB(0, 0, 0)});
        dc.MoveTo(0, 19);
        dc.LineTo(30, 19);
    }
    for (int y = 15; y < 24; ++y) {
        // Width 4 around row 19 covers rows 17 to 20: two above the line's own row and one below.
        // Columns stop before the end point, so 29 is set and 30 is not.
        EXPECT_EQ(IsBlack(image, 5, y), y >= 17 && y <= 20) << y;
    }
    EXPECT_TRUE(IsBlack(image, 29, 18));
    EXPECT_FALSE(IsBlack(image, 30, 18));
}

// A 1-pixel line and the pixels it must set, worked out by hand: P included, Q excluded, at
// each step along the major axis the pixel nearest the ideal line, a tie going away from P.
struct CLineCase {
    // Also used as the name of the generated test, so it must be unique and made of letters and
    // digits.
    const char* pszName;
    // P is (nX0, nY0), where MoveTo goes, and Q is (nX1, nY1), where LineTo goes.
    int nX0, nY0, nX1, nY1;
    // The order is for the reader only, since the test compares them as a set.
    std::vector<std::pair<int, int>> aPixels;
};

// Worked through for the first case: from (10, 10) to (15, 12) the ideal y at each step right is
// 10, 10.4, 10.8, 11.2 and 11.6, which rounds to 10, 10, 11, 11 and 12. The sixth point would be Q
// and is left out. In the last case the pixels at x = 40 and 41 fall outside the 40 pixel wide
// image.
const CLineCase kLineCases[] = {
    // Octants from (10, 10), |dx|, |dy| = 5, 2: the minor steps fall after 2 and 4 major steps.
    {"EastShallowDown", 10, 10, 15, 12, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}}},
    {"SouthSteepRight", 10, 10, 12, 15, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}}},
    {"SouthSteepLeft", 10, 10, 8, 15, {{10, 10}, {10, 11}, {9, 12}, {9, 13}, {8, 14}}},
    {"WestShallowDown", 10, 10, 5, 12, {{10, 10}, {9, 10}, {8, 11}, {7, 11}, {6, 12}}},
    {"WestShallowUp", 10, 10, 5, 8, {{10, 10}, {9, 10}, {8, 9}, {7, 9}, {6, 8}}},
    {"NorthSteepLeft", 10, 10, 8, 5, {{10, 10}, {10, 9}, {9, 8}, {9, 7}, {8, 6}}},
    {"NorthSteepRight", 10, 10, 12, 5, {{10, 10}, {10, 9}, {11, 8}, {11, 7}, {12, 6}}},
    {"EastShallowUp", 10, 10, 15, 8, {{10, 10}, {11, 10}, {12, 9}, {13, 9}, {14, 8}}},
    // x = 1 + 2 (y - 1) / 9 rounds to 1 for rows 1-3, 2 for rows 4-7, 3 for rows 8-9.
    {"SteepDownNineRows",
     1,
     1,
     3,
     10,
     {{1, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {3, 8}, {3, 9}}},
    // The same line drawn upwards starts at its lower end and ends below (1, 1).
    {"SteepUpNineRows",
     3,
     10,
     1,
     1,
     {{3, 10}, {3, 9}, {3, 8}, {2, 7}, {2, 6}, {2, 5}, {2, 4}, {1, 3}, {1, 2}}},
    // The ideal y is 0.5 at x = 1 and 1.5 at x = 3: both ties go away from P.
    {"TiesGoAwayFromTheStart", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},
    {"Diagonal", 10, 10, 14, 14, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
    {"DiagonalUpLeft", 14, 14, 10, 10, {{14, 14}, {13, 13}, {12, 12}, {11, 11}}},
    {"HorizontalRight", 5, 7, 9, 7, {{5, 7}, {6, 7}, {7, 7}, {8, 7}}},
    {"HorizontalLeft", 9, 7, 5, 7, {{9, 7}, {8, 7}, {7, 7}, {6, 7}}},
    {"VerticalDown", 3, 20, 3, 23, {{3, 20}, {3, 21}, {3, 22}}},
    {"VerticalUp", 3, 23, 3, 20, {{3, 23}, {3, 22}, {3, 21}}},
    {"OnePixelDiagonal", 5, 7, 6, 8, {{5, 7}}},
    {"OnePixelUp", 5, 7, 5, 6, {{5, 7}}},
    {"NoLength", 5, 7, 5, 7, {}},
    // Pixels outside the image are dropped, the others kept.
    {"LeavesTheImage", 38, 2, 42, 4, {{38, 2}, {39, 3}}},
};

class QtDrawContextLine : public testing::TestWithParam<CLineCase> {};

TEST_P(QtDrawContextLine, SetsExactlyTheNearestPixelsFromPUpToQ) {
    const CLineCase& c = GetParam();
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.SelectPen(CPen{1, RGB(0, 0, 0)});
        dc.MoveTo(c.nX0, c.nY0);
        dc.LineTo(c.nX1, c.nY1);
    }
    std::set<std::pair<int, int>> expected(c.aPixels.begin(), c.aPixels.end());
    // Every pixel of the image is checked, so one set by mistake fails the test just as a missing
    // one does.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            EXPECT_EQ(IsBlack(image, x, y), expected.count({x, y}) == 1) << x << "," << y;
        }
    }
}

// The last argument names each test after its case, so a failure shows the kind of line and not an
// index.
INSTANTIATE_TEST_SUITE_P(Lines, QtDrawContextLine, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<CLineCase>& paramInfo) {
                             return std::string(paramInfo.param.pszName);
                         });

TEST(QtDrawContext, LineKeepsThePensColourAndMovesTheCurrentPosition) {
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.SelectPen(CPen{1, RGB(0x12, 0x34, 0x56)});
        dc.MoveTo(2, 2);
        // Halfway, at x = 3, the ideal y is 2.5, and the tie goes away from the start to row 3.
        // The end point (4, 3) is not drawn by this line but by the next one, which starts there.
        dc.LineTo(4, 3);
        dc.LineTo(6, 5); // continues from (4, 3)
    }
    EXPECT_EQ(image.pixel(2, 2), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(image.pixel(3, 3), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(image.pixel(4, 3), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(image.pixel(5, 4), qRgb(0x12, 0x34, 0x56));
    // The end of the last line stays white, as no further line starts from it.
    EXPECT_EQ(image.pixel(6, 5), qRgb(255, 255, 255));
}

TEST(QtDrawContext, FillExcludesRightAndBottomEdges) {
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        // The rectangle runs from (2, 3) to (6, 8), so columns 2 to 5 and rows 3 to 7 are filled.
        dc.FillSolidRect(CRect{2, 3, 6, 8}, RGB(0, 0, 0));
    }
    EXPECT_TRUE(IsBlack(image, 2, 3));
    EXPECT_TRUE(IsBlack(image, 5, 7));
    EXPECT_FALSE(IsBlack(image, 6, 7));
    EXPECT_FALSE(IsBlack(image, 5, 8));
}

TEST(QtDrawContext, XorRectangleInvertsTheInteriorOnlyAndTwiceRestores) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(QColor(0x12, 0x34, 0x56));
    // QImage shares its pixels until one copy is changed; painting on image detaches it, and this
    // copy keeps the first state.
    const QImage original = image;
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.XorRectangle(CRect{10, 10, 20, 30});
    }
    // The loops reach one pixel beyond the rectangle on each side, so a stray change around it is
    // noticed too.
    for (int y = 9; y <= 30; ++y) {
        for (int x = 9; x <= 20; ++x) {
            // The rectangle's own pixels are columns 10 to 19 and rows 10 to 29. Its outermost
            // ring stays as it was, which leaves 11 to 18 and 11 to 28.
            bool bInterior = x >= 11 && x <= 18 && y >= 11 && y <= 28;
            // Each colour part is XORed with 0xff: 0x12 becomes 0xed, 0x34 becomes 0xcb and 0x56
            // becomes 0xa9.
            QRgb expected = bInterior ? qRgb(0xed, 0xcb, 0xa9) : qRgb(0x12, 0x34, 0x56);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        // The same rectangle again flips the same bits back, so the whole image must equal the
        // copy taken before the first call.
        dc.XorRectangle(CRect{10, 10, 20, 30});
    }
    EXPECT_EQ(image, original);
}

} // namespace
} // namespace mirelo
