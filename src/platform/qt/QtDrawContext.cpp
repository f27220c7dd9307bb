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
    m_x = x;
    m_y = y;
}

void CQtDC::LineTo(int x, int y) {
    if (!m_painter.isActive()) {
        return;
    }
    const int w = std::max(m_pen.nWidth, 1);
    if (m_y == y && m_x != x) {
        // Columns from the start up to, not including, the end.
        int nLeft = x > m_x ? m_x : x + 1;
        m_painter.fillRect(QRect(nLeft, y - w / 2, std::abs(x - m_x), w), m_penColor);
    } else if (m_x == x && m_y != y) {
        int nTop = y > m_y ? m_y : y + 1;
        m_painter.fillRect(QRect(x - w / 2, nTop, w, std::abs(y - m_y)), m_penColor);
    } else if ((m_x != x || m_y != y) && (w != 1 || !DrawRasterLine(x, y))) {
        QPen pen(m_penColor, w, Qt::SolidLine, Qt::FlatCap);
        m_painter.setPen(pen);
        m_painter.drawLine(m_x, m_y, x, y);
    }
    m_x = x;
    m_y = y;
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
    QRect rcLimit = pImage->rect();
    if (m_painter.hasClipping()) {
        rcLimit &= m_painter.clipBoundingRect().toAlignedRect();
    }
    const QRgb rgb = m_penColor.rgb();
    uchar* pBits = pImage->bits();
    const qsizetype nStride = pImage->bytesPerLine();
    RasterLine(m_x, m_y, x, y, [&](int px, int py) {
        if (rcLimit.contains(px, py)) {
            reinterpret_cast<QRgb*>(pBits + py * nStride)[px] = rgb;
        }
    });
    return true;
}

void CQtDC::FillSolidRect(const CRect& rc, COLORREF crColor) {
    if (m_painter.isActive() && rc.Width() > 0 && rc.Height() > 0) {
        m_painter.fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), ToQColor(crColor));
    }
}

void CQtDC::XorRectangle(const CRect& rc) {
    // The black outline XORs to itself; only the interior changes.
    const QRect interior(rc.left + 1, rc.top + 1, rc.Width() - 2, rc.Height() - 2);
    if (!m_painter.isActive() || interior.width() <= 0 || interior.height() <= 0) {
        return;
    }
    QPainter::CompositionMode old = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter.fillRect(interior, QColor(255, 255, 255));
    m_painter.setCompositionMode(old);
}

} // namespace mirelo
