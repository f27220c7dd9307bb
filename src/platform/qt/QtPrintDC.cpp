/*
 * Turns the calls of a print context into QPainter drawing. Line segments wait in a few open
 * polylines, in logical units, and are drawn with the pen and transform in force at the flush. So
 * whatever alters the pen, mapping, clip or saved state flushes first, and so do fills and text,
 * which must land above the lines drawn before them. The mapping state kept here and the painter's
 * own state are saved and restored together.
 */
#include "platform/qt/QtPrintDC.h"

#include <cmath>

#include "platform/qt/QtDrawContext.h"

namespace mirelo {

namespace {

// Two lanes alternate their steps; a few open paths keep each lane's line whole.
constexpr std::size_t kOpenPaths = 4;

} // namespace

CQtPrintDC::CQtPrintDC(QPainter& painter, const CPrinterGeometry& geometry, const QTransform& base)
    : m_painter(painter), m_geometry(geometry), m_base(base), m_text(geometry.nDpiY) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    ApplyMapping();
}

// Draws the lines still waiting. Flush drops them if the painter is no longer active, so the
// context has to go before the painter ends.
CQtPrintDC::~CQtPrintDC() {
    Flush();
}

// The window origin maps to zero, and the base comes after the mapping: with an extent of 3 and an
// origin of 100, x = 110 becomes 330 - 300 = 30 dots, which the base then takes to the device.
// Outside the anisotropic mode the base alone applies.
void CQtPrintDC::ApplyMapping() {
    QTransform t;
    if (m_state.eMode == EMapMode::Anisotropic) {
        const CSize& e = m_state.viewportExt;
        t = QTransform(e.nCx, 0, 0, e.nCy, -m_state.windowOrg.x * static_cast<double>(e.nCx),
                       -m_state.windowOrg.y * static_cast<double>(e.nCy));
    }
    m_painter.setTransform(t * m_base);
}

CPen CQtPrintDC::SelectPen(const CPen& pen) {
    if (!(pen == m_pen)) {
        Flush();
    }
    CPen old = m_pen;
    m_pen = pen;
    return old;
}

void CQtPrintDC::MoveTo(int x, int y) {
    m_nX = x;
    m_nY = y;
}

void CQtPrintDC::LineTo(int x, int y) {
    const QPoint from(m_nX, m_nY);
    const QPoint to(x, y);
    m_nX = x;
    m_nY = y;
    if (from == to) {
        return;
    }
    // A segment joins a path that ends where it starts; one that merely touches a path's first
    // point opens a new path.
    for (QPolygon& path : m_aPaths) {
        if (path.back() == from) {
            path.append(to);
            return;
        }
    }
    if (m_aPaths.size() >= kOpenPaths) {
        Flush();
    }
    m_aPaths.push_back(QPolygon({from, to}));
}

void CQtPrintDC::Flush() {
    if (m_aPaths.empty()) {
        return;
    }
    if (m_painter.isActive()) {
        QPen pen(ToQColor(m_pen.crColor), std::max(m_pen.nWidth, 1), Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        // Scaled down for the screen, a line thinner than a pixel would vanish: it is drawn one
        // pixel wide instead.
        const QTransform& t = m_painter.transform();
        // At a scale of 0.1 a pen 6 units wide comes to 0.6 and gets width 0, Qt's one-pixel pen.
        if (std::max(std::abs(t.m11()), std::abs(t.m22())) * pen.widthF() < 1.0) {
            pen.setWidth(0);
        }
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        for (const QPolygon& path : m_aPaths) {
            m_painter.drawPolyline(path);
        }
    }
    m_aPaths.clear();
}

void CQtPrintDC::FillSolidRect(const CRect& rc, COLORREF crColor) {
    Flush();
    if (m_painter.isActive() && rc.Width() > 0 && rc.Height() > 0) {
        m_painter.fillRect(QRect(rc.nLeft, rc.nTop, rc.Width(), rc.Height()), ToQColor(crColor));
    }
}

void CQtPrintDC::XorRectangle(const CRect& rc) {
    // Paper has no XOR: the band's interior is drawn inverted from white, as on a blank page.
    FillSolidRect(CRect{rc.nLeft + 1, rc.nTop + 1, rc.nRight - 1, rc.nBottom - 1}, RGB(0, 0, 0));
}

int CQtPrintDC::SaveDC() {
    Flush();
    m_aSaved.push_back(m_state);
    m_painter.save();
    return static_cast<int>(m_aSaved.size());
}

// Accepts just -1, the latest save; the depth that SaveDC returns is refused. The painter's
// restore brings its transform and clip back, so ApplyMapping is not needed.
bool CQtPrintDC::RestoreDC(int nSavedDC) {
    if (nSavedDC != -1 || m_aSaved.empty()) {
        return false;
    }
    Flush();
    m_state = m_aSaved.back();
    m_aSaved.pop_back();
    m_painter.restore();
    return true;
}

// Extent and origin go back to their defaults, so they have to be set after the mode.
void CQtPrintDC::SetMapMode(EMapMode eMode) {
    Flush();
    m_state.eMode = eMode;
    m_state.viewportExt = CSize{1, 1};
    m_state.windowOrg = CPoint{0, 0};
    ApplyMapping();
}

CSize CQtPrintDC::GetViewportExt() {
    if (m_state.eMode == EMapMode::LoMetric) {
        // The 0.1 mm mode reads the printer's dots per inch, y upwards.
        return CSize{m_geometry.nDpiX, -m_geometry.nDpiY};
    }
    return m_state.viewportExt;
}

void CQtPrintDC::SetViewportExt(int nCx, int nCy) {
    Flush();
    m_state.viewportExt = CSize{nCx, nCy};
    ApplyMapping();
}

void CQtPrintDC::SetWindowOrg(int x, int y) {
    Flush();
    m_state.windowOrg = CPoint{x, y};
    ApplyMapping();
}

void CQtPrintDC::IntersectClipRect(const CRect& rc) {
    Flush();
    m_painter.setClipRect(QRect(rc.nLeft, rc.nTop, rc.Width(), rc.Height()), Qt::IntersectClip);
}

CSize CQtPrintDC::GetPhysPageSize() {
    return m_geometry.page;
}

CPoint CQtPrintDC::GetPrintingOffset() {
    return m_geometry.offset;
}

CSize CQtPrintDC::UnitDots() const {
    if (m_state.eMode == EMapMode::Anisotropic) {
        return CSize{std::max(m_state.viewportExt.nCx, 1), std::max(m_state.viewportExt.nCy, 1)};
    }
    return CSize{1, 1};
}

CSize CQtPrintDC::GetTextExtent(const std::string& strText, int nPoints) {
    const QSizeF box = m_text.Extent(QString::fromStdString(strText), nPoints);
    const CSize unit = UnitDots();
    // Rounded up so that the text fits: 100 dots at 8 dots a unit are 12.5, given as 13.
    return CSize{static_cast<int>(std::ceil(box.width() / unit.nCx)),
                 static_cast<int>(std::ceil(box.height() / unit.nCy))};
}

void CQtPrintDC::TextOut(int x, int y, const std::string& strText, int nPoints) {
    Flush();
    if (!m_painter.isActive()) {
        return;
    }
    const CSize unit = UnitDots();
    const CPoint org = m_state.eMode == EMapMode::Anisotropic ? m_state.windowOrg : CPoint{};
    const double dDx = (static_cast<double>(x) - org.x) * unit.nCx;
    const double dDy = (static_cast<double>(y) - org.y) * unit.nCy;
    m_painter.save();
    // With the mapping left out, the position was worked out in dots above. The y given is the
    // text's top, and the ascent takes it to the baseline that drawText expects.
    m_painter.setTransform(m_base);
    m_painter.setFont(m_text.Font(nPoints));
    m_painter.setPen(Qt::black);
    m_painter.drawText(QPointF(dDx, dDy + m_text.Ascent(nPoints)), QString::fromStdString(strText));
    m_painter.restore();
}

} // namespace mirelo
