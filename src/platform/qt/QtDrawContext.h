// The drawing context on a QPainter: lines, fills and the XOR rectangle with the pixel rules of
// platform/DrawContext.h, never antialiased. Horizontal and vertical lines, the only ones wider
// than a pixel, are filled as bands so that their rows are exact: a line of width w on row y
// covers rows y - w / 2 .. y - w / 2 + w - 1. Other 1-pixel lines on an image are set pixel by
// pixel (platform/LineRaster.h), since the toolkit's own drop their lower end and floor the
// minor coordinate.
#pragma once

#include <QPainter>

#include "platform/DrawContext.h"

namespace mirelo {

QColor ToQColor(COLORREF cr);

class CQtDC : public CDC {
public:
    explicit CQtDC(QPainter& painter);
    CPen SelectPen(const CPen& pen) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void FillSolidRect(const CRect& rc, COLORREF crColor) override;
    void XorRectangle(const CRect& rc) override;

private:
    // A 1-pixel line set pixel by pixel on an image; false when the device is not one.
    bool DrawRasterLine(int x, int y);

    QPainter& m_painter;
    CPen m_pen;
    QColor m_penColor;
    int m_nX = 0;
    int m_nY = 0;
};

} // namespace mirelo
