/*
 * Draws lines, solid fills and inverted rectangles through a QPainter that the caller owns and
 * must keep alive. LineTo starts where MoveTo or the previous LineTo left the position and chooses
 * among three ways: a filled band for horizontal and vertical lines, DrawRasterLine for slanted
 * one-pixel lines, and the painter's own line where that declines or the pen is wider. SelectPen
 * returns the former pen so that a caller can put it back.
 */
#include "platform/qt/QtDrawContext.h"

#include <algorithm>

#include <QImage>

#include "platform/LineRaster.h"

namespace mirelo {

QColor ToQColor(COLORREF cr) {
    return QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

CQtDC::CQtDC(QPainter& painter) : m_painter(painter), m_penColor(Qt::black) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

CPen CQtDC::SelectPen(const CPen& pen) {
    CPen old = m_pen;
    m_pen = pen;
    m_penColor = ToQColor(pen.crColor);
    return old;
}

void CQtDC::MoveTo(int x, int y) {
    m_nX = x;
    m_nY = y;
}

void CQtDC::LineTo(int x, int y) {
    if (!m_painter.isActive()) {
        return;
    }
    // A pen width of 0 or less draws as one pixel.
    const int w = std::max(m_pen.nWidth, 1);
    if (m_nY == y && m_nX != x) {
        // Columns from the start up to, not including, the end.
        int nLeft = x > m_nX ? m_nX : x + 1;
        // Going right from 10 to 14 fills columns 10 to 13; going left from 14 to 10 fills 11 to
        // 14. The start is drawn either way, the end is not.
        m_painter.fillRect(QRect(nLeft, y - w / 2, std::abs(x - m_nX), w), m_penColor);
    } else if (m_nX == x && m_nY != y) {
        int nTop = y > m_nY ? m_nY : y + 1;
        m_painter.fillRect(QRect(x - w / 2, nTop, w, std::abs(y - m_nY)), m_penColor);
    } else if ((m_nX != x || m_nY != y) && (w != 1 || !DrawRasterLine(x, y))) {
        QPen pen(m_penColor, w, Qt::SolidLine, Qt::FlatCap);
        m_painter.setPen(pen);
        m_painter.drawLine(m_nX, m_nY, x, y);
    }
    m_nX = x;
    m_nY = y;
}

bool CQtDC::DrawRasterLine(int x, int y) {
    // Only an untransformed 32-bit image takes the pixels straight; a printer or a scaled
    // painter gets the toolkit's line, which scales with it.
    QPaintDevice* pDevice = m_painter.device();
    if (pDevice == nullptr || pDevice->devType() != QInternal::Image ||
        !m_painter.transform().isIdentity()) {
        return false;
    }
    auto* pImage = static_cast<QImage*>(pDevice);
    if (pImage->depth() != 32) {
        return false;
    }
    // Writing to the bits bypasses the painter, so the image's bounds and the clip must be applied
    // here; without them a line that leaves the image would write outside its memory.
    QRect rcLimit = pImage->rect();
    if (m_painter.hasClipping()) {
        rcLimit &= m_painter.clipBoundingRect().toAlignedRect();
    }
    const QRgb rgb = m_penColor.rgb();
    uchar* pBits = pImage->bits();
    const qsizetype nStride = pImage->bytesPerLine();
    RasterLine(m_nX, m_nY, x, y, [&](int nPx, int nPy) {
        if (rcLimit.contains(nPx, nPy)) {
            reinterpret_cast<QRgb*>(pBits + nPy * nStride)[nPx] = rgb;
        }
    });
    return true;
}

void CQtDC::FillSolidRect(const CRect& rc, COLORREF crColor) {
    if (m_painter.isActive() && rc.Width() > 0 && rc.Height() > 0) {
        m_painter.fillRect(QRect(rc.nLeft, rc.nTop, rc.Width(), rc.Height()), ToQColor(crColor));
    }
}

void CQtDC::XorRectangle(const CRect& rc) {
    // The black outline XORs to itself; only the interior changes.
    const QRect interior(rc.nLeft + 1, rc.nTop + 1, rc.Width() - 2, rc.Height() - 2);
    if (!m_painter.isActive() || interior.width() <= 0 || interior.height() <= 0) {
        return;
    }
    QPainter::CompositionMode old = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts the colour bits, so drawing the same rectangle again restores the
    // picture.
    m_painter.fillRect(interior, QColor(255, 255, 255));
    m_painter.setCompositionMode(old);
}

} // namespace mirelo
