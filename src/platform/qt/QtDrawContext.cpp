#include "platform/qt/QtDrawContext.h"

#include <algorithm>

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
    } else if (m_x != x || m_y != y) {
        QPen pen(m_penColor, w, Qt::SolidLine, Qt::FlatCap);
        m_painter.setPen(pen);
        m_painter.drawLine(m_x, m_y, x, y);
    }
    m_x = x;
    m_y = y;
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
