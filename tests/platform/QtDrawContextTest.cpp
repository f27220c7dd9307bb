// The Qt drawing context on an image: end points excluded, band rows of wide lines, fills
// without their right and bottom edges, and the XOR rectangle.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/qt/QtDrawContext.h"

namespace mirelo {
namespace {

QImage WhiteImage() {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

bool IsBlack(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(0, 0, 0);
}

TEST(QtDrawContext, VerticalLineExcludesItsEndPoint) {
    QImage image = WhiteImage();
    {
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
    EXPECT_FALSE(IsBlack(image, 9, 15));
    EXPECT_FALSE(IsBlack(image, 11, 15));
}

TEST(QtDrawContext, OnePixelLineSetsOnlyItsStart) {
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.MoveTo(5, 7);
        dc.LineTo(6, 7);
    }
    int nBlack = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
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
        EXPECT_EQ(IsBlack(image, 5, y), y >= 17 && y <= 20) << y;
    }
    EXPECT_TRUE(IsBlack(image, 29, 18));
    EXPECT_FALSE(IsBlack(image, 30, 18));
}

TEST(QtDrawContext, FillExcludesRightAndBottomEdges) {
    QImage image = WhiteImage();
    {
        QPainter painter(&image);
        CQtDC dc(painter);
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
    const QImage original = image;
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.XorRectangle(CRect{10, 10, 20, 30});
    }
    for (int y = 9; y <= 30; ++y) {
        for (int x = 9; x <= 20; ++x) {
            bool bInterior = x >= 11 && x <= 18 && y >= 11 && y <= 28;
            QRgb expected = bInterior ? qRgb(0xed, 0xcb, 0xa9) : qRgb(0x12, 0x34, 0x56);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    }
    {
        QPainter painter(&image);
        CQtDC dc(painter);
        dc.XorRectangle(CRect{10, 10, 20, 30});
    }
    EXPECT_EQ(image, original);
}

} // namespace
} // namespace mirelo
